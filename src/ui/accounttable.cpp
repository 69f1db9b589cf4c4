#include "ui/accounttable.h"

#include "core/gameacct.h"
#include "core/qtool.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

int accountRowsShown(const QList<GameAcct *> &accts, int inUse)
{
    int last = 0;
    for (int d = 0; d < accts.size(); ++d) {
        if (accts.at(d)->isValid() || accts.at(d)->mirrorFlag())
            last = d;
    }
    return std::max(0, std::min({int(accts.size()), last + 1, inUse}));
}

QString accountStateName(const GameAcct &acct, bool manualLogin)
{
    switch (acct.state()) {
    case GameAcct::NotLoggedIn:
        return QStringLiteral("尚未上号");
    case GameAcct::Invalid:
        return QStringLiteral("非法账号");
    case GameAcct::Online:
        return QStringLiteral("在线中");
    case GameAcct::WaitingForLogin:
        if (manualLogin) {
            return QDateTime::fromSecsSinceEpoch(QTool::currentSecs() + acct.loginWaitSeconds())
                .toString(QStringLiteral("MM-dd hh:mm"));
        }
        return QStringLiteral("等待上线");
    case GameAcct::Harvestable:
        return QStringLiteral("可收割");
    case GameAcct::Banned:
        return QStringLiteral("被封号");
    default:
        return QStringLiteral("异常");
    }
}

int refusedAccountLine(const QString &editorText)
{
    const QStringList lines = editorText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).count(QLatin1Char('|')) > 1)
            return i;
    }
    return -1;
}

QString accountListText(const QString &editorText)
{
    QStringList lines = editorText.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char('|')))
            line.chop(1);
    }
    // Lines after the last account hold none: the slots past it are emptied anyway.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // An empty entry would vanish between two "||" and move every later account up a slot: a
    // blank keeps the slot, empty.
    for (QString &line : lines) {
        if (line.trimmed().isEmpty())
            line = QStringLiteral(" ");
    }
    return lines.join(QStringLiteral("||"));
}

QString accountEditorText(const QString &accountList)
{
    QString text = accountList;
    return text.replace(QStringLiteral("||"), QStringLiteral("\n"));
}
