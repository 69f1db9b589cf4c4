#include "runtime/dynamicscene.h"

#include "core/debuglog.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"

#include <QCoreApplication>
#include <memory>

namespace {
constexpr int kMinPieces = 5;
constexpr int kObjectNamePiece = 5;
// A refused line is quoted in the debug log up to this length.
constexpr int kQuotedLineLength = 200;

bool readRect(const QString &text, CellRect *rect)
{
    const QStringList numbers = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (numbers.size() != 4)
        return false;
    int *const fields[] = {&rect->x1, &rect->y1, &rect->x2, &rect->y2};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *fields[i] = numbers.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool readSimilarity(const QString &text, double *similarity)
{
    bool ok = false;
    *similarity = text.toDouble(&ok);
    return ok && *similarity >= 0.0 && *similarity <= 1.0;
}

bool readCount(const QString &text, int *count)
{
    bool ok = false;
    *count = text.toInt(&ok);
    return ok && *count >= 0;
}

// One condition item, or null (with why) when it is refused.
std::unique_ptr<CellCondition> readCondition(GameBoxContent *content, const QString &item, QString *why)
{
    const QStringList parts = item.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    CellRect rect;
    double similarity = 0;
    int count = 0;
    if (item.startsWith(QLatin1String("FindPic"))) {
        if (parts.size() < 4 || !readRect(parts.at(1), &rect) || !readSimilarity(parts.at(3), &similarity))
            return *why = QStringLiteral("bad picture condition"), nullptr;
        return std::make_unique<FindBMPCellCondition>(content, rect, parts.at(2), similarity);
    }
    if (item.startsWith(QLatin1String("function:"))) {
        if (parts.size() < 2)
            return *why = QStringLiteral("function condition without a name"), nullptr;
        return std::make_unique<FunctionCellCondition>(content, parts.at(1));
    }
    if (item.startsWith(QLatin1String("GetColorNum"))) {
        if (parts.size() < 5 || !readRect(parts.at(1), &rect) || !readSimilarity(parts.at(3), &similarity) ||
            !readCount(parts.at(4), &count))
            return *why = QStringLiteral("bad colour-count condition"), nullptr;
        return std::make_unique<GetColorNumCellCondition>(content, rect, parts.at(2), similarity, count);
    }
    if (item.startsWith(QLatin1String("FindMultiColor"))) {
        if (parts.size() < 4 || !readRect(parts.at(1), &rect) || !readSimilarity(parts.at(3), &similarity))
            return *why = QStringLiteral("bad multi-colour condition"), nullptr;
        return std::make_unique<FindMultiColorCellCondition>(content, rect, parts.at(2), similarity);
    }
    *why = QStringLiteral("unknown condition");
    return nullptr;
}

// One action item, or null when it is malformed (dropped without a word). Unreadable numbers
// read as 0.
std::unique_ptr<CellAction> readAction(GameBoxContent *content, const QString &item)
{
    const QStringList parts = item.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return nullptr;
    const int delay = parts.at(2).toInt();
    if (item.startsWith(QLatin1String("click"))) {
        const QStringList xy = parts.at(1).split(QLatin1Char(','));
        const QPoint point(xy.at(0).toInt(), xy.size() > 1 ? xy.at(1).toInt() : 0);
        return std::make_unique<CellActionClick>(content, point, delay);
    }
    if (item.startsWith(QLatin1String("key")))
        return std::make_unique<CellActionKey>(content, parts.at(1), delay);
    return nullptr;
}

QString quoted(const QString &line)
{
    if (line.size() <= kQuotedLineLength)
        return line;
    return line.left(kQuotedLineLength) + QStringLiteral("...");
}
} // namespace

DynamicScene::DynamicScene(GameBoxContent *content, const QString &line, QObject *parent)
    : GameScene(content, parent)
{
    parseDefinition(line);
}

QList<GameScene *> DynamicScene::parseText(GameBoxContent *content, const QString &text)
{
    QList<GameScene *> scenes;
    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        auto *scene = new DynamicScene(content, line);
        if (scene->isValid())
            scenes.append(scene);
        else
            delete scene;
    }
    return scenes;
}

void DynamicScene::parseDefinition(const QString &line)
{
    const QStringList pieces = line.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() < kMinPieces)
        return;
    QString refusal;
    if (!parseConditions(pieces.at(3), &refusal)) {
        debugLog(QStringLiteral("refused scene line \"%1\": %2").arg(quoted(line), refusal));
        return;
    }
    m_name = pieces.at(0);
    const int ticks = pieces.at(1).toInt();
    if (ticks != 0)
        setMaxTick(ticks);
    m_enableKey = pieces.at(2).trimmed();
    parseActions(pieces.at(4));
    if (pieces.size() > kObjectNamePiece)
        setObjectName(pieces.at(kObjectNamePiece));
    m_valid = true;
}

bool DynamicScene::parseConditions(const QString &piece, QString *refusal)
{
    const QStringList items = piece.split(QStringLiteral("&&"), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        QString why;
        std::unique_ptr<CellCondition> condition = readCondition(content(), item, &why);
        if (!condition) {
            *refusal = QStringLiteral("%1 \"%2\"").arg(why, item);
            return false;
        }
        m_conditions.append(std::move(condition));
    }
    if (m_conditions.isEmpty()) {
        *refusal = QStringLiteral("no condition");
        return false;
    }
    return true;
}

void DynamicScene::parseActions(const QString &piece)
{
    for (const QString &item : piece.split(QStringLiteral("=>"), Qt::SkipEmptyParts)) {
        if (std::unique_ptr<CellAction> action = readAction(content(), item))
            m_actions.append(std::move(action));
    }
}

bool DynamicScene::match()
{
    if (!m_valid)
        return false;
    const bool enabled = m_enableKey.isEmpty() || m_enableKey == QLatin1String("true") ||
                         content()->properties()->boolValue(m_enableKey);
    // The conditions are tested also while the scene is disabled.
    const bool pass = m_conditions.allPass();
    return enabled && pass;
}

int DynamicScene::work()
{
    return m_actions.runAll();
}

int DynamicScene::isDynamic() const
{
    return 1;
}

QString DynamicScene::description() const
{
    // A scene line's name is a key of the catalogues when the program's own lines define it; a
    // name they lack is shown as the line gives it.
    return QCoreApplication::translate(staticMetaObject.className(), m_name.toUtf8().constData());
}
