#include "runtime/cellcondition.h"
#include "runtime/cellconditionset.h"

#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "runtime/gameboxcontent.h"

#include <QDebug>

namespace {
QString describeRect(const CellRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x1).arg(rect.y1).arg(rect.x2).arg(rect.y2);
}
} // namespace

bool CellCondition::test()
{
    return false;
}

QString CellCondition::describe() const
{
    return QStringLiteral("none");
}

FindBMPCellCondition::FindBMPCellCondition(GameBoxContent *content, const CellRect &rect,
                                           const QString &templateName, double similarity)
    : CellCondition(content), m_rect(rect), m_templateName(templateName), m_similarity(similarity)
{}

bool FindBMPCellCondition::test()
{
    return content()->vesk()->hasPic(m_rect.x1, m_rect.y1, m_rect.x2 + 1, m_rect.y2 + 1, m_templateName,
                                     m_similarity);
}

QString FindBMPCellCondition::describe() const
{
    return QStringLiteral("FindPic %1 %2 %3").arg(describeRect(m_rect), m_templateName).arg(m_similarity);
}

FindMultiColorCellCondition::FindMultiColorCellCondition(GameBoxContent *content, const CellRect &rect,
                                                         const QString &pattern, double similarity)
    : CellCondition(content), m_rect(rect), m_pattern(pattern), m_similarity(similarity)
{}

bool FindMultiColorCellCondition::test()
{
    const QPoint found = content()->dm()->FindMultiColor(m_rect.x1, m_rect.y1, m_rect.x2 + 1, m_rect.y2 + 1,
                                                         m_pattern, m_similarity, 0);
    return found.x() > 0;
}

QString FindMultiColorCellCondition::describe() const
{
    return QStringLiteral("FindMultiColor %1 %2 %3").arg(describeRect(m_rect), m_pattern).arg(m_similarity);
}

GetColorNumCellCondition::GetColorNumCellCondition(GameBoxContent *content, const CellRect &rect,
                                                   const QString &colour, double similarity, int minCount)
    : CellCondition(content), m_rect(rect), m_colour(colour), m_similarity(similarity), m_minCount(minCount)
{}

bool GetColorNumCellCondition::test()
{
    const int count = content()->dm()->GetColorNum(m_rect.x1, m_rect.y1, m_rect.x2 + 1, m_rect.y2 + 1,
                                                   m_colour, m_similarity);
    qDebug() << "GetColorNum   " << count;
    return count > m_minCount;
}

QString GetColorNumCellCondition::describe() const
{
    return QStringLiteral("GetColorNum %1 %2 %3 %4")
        .arg(describeRect(m_rect), m_colour)
        .arg(m_similarity)
        .arg(m_minCount);
}

FunctionCellCondition::FunctionCellCondition(GameBoxContent *content, const QString &functionName)
    : CellCondition(content), m_functionName(functionName)
{}

bool FunctionCellCondition::test()
{
    if (m_functionName == QLatin1String("isSceneLoading"))
        return content()->isSceneLoading();
    return false;
}

QString FunctionCellCondition::describe() const
{
    return QStringLiteral("function %1").arg(m_functionName);
}

bool CellConditionSet::allPass() const
{
    for (const std::unique_ptr<CellCondition> &condition : m_conditions) {
        if (!condition->test())
            return false;
    }
    return true;
}

QStringList CellConditionSet::describe() const
{
    QStringList texts;
    for (const std::unique_ptr<CellCondition> &condition : m_conditions)
        texts << condition->describe();
    return texts;
}
