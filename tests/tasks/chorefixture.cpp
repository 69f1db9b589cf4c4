#include "chorefixture.h"

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/desktop.h"
#include "platform/desktopwindow.h"
#include "runtime/gameboxcontent.h"

#include <QSettings>

QJsonObject facility(const char *kind, QPoint screen, QPoint at, const QJsonObject &more)
{
    QJsonObject object = more;
    object.insert(QStringLiteral("kind"), QLatin1String(kind));
    object.insert(QStringLiteral("screen"), QJsonArray{screen.x(), screen.y()});
    object.insert(QStringLiteral("at"), QJsonArray{at.x(), at.y()});
    return object;
}

void ChorePlay::TearDown()
{
    mode.reset();
    GameFixture::TearDown();
}

void ChorePlay::start(const QJsonObject &account, const QJsonObject &game)
{
    lines.clear();
    input.clear();
    onInput = nullptr;
    QJsonObject one{{"name", "alpha"}, {"password", "pw"}};
    for (auto it = account.begin(); it != account.end(); ++it)
        one.insert(it.key(), it.value());
    QJsonObject setup = game;
    setup.insert(QStringLiteral("accounts"), QJsonArray{one});
    boot(setup);
    startClient();
    ASSERT_EQ(state().screen, QStringLiteral("city"));
    content().properties()->buildGameAccts();
    QObject::connect(content().logger(), &Logger::active_logger_updated, [this](const Line &line) {
        const QString message = line.text().section(QLatin1Char(' '), 2);
        lines << (line.level() == 1 ? QStringLiteral("1 ") + message : message);
    });
    content().logger()->activate();
    SimulatedGame *shown = &this->game();
    Desktop::instance().window(renderWindow())->setInputSink([this, shown](const WindowInputEvent &event) {
        input << event.describe();
        shown->input(event);
        if (onInput)
            onInput(event.describe());
    });
    // Every task off but those a test switches on.
    for (const char *key : {"AutoCollect", "AutoCollectSoldier", "AutoLeagueHelp", "AutoGotDailyReward",
                            "AutoPlayLuckyTurntable", "AutoHealWoundedSoldier", "AutoRepairWall", "AutoSign",
                            "AutoUnload", "AutoAskHelp"})
        setBox(key, false);
    mode = std::make_unique<NormalMode>(&content());
}

void ChorePlay::goTo(QPoint view)
{
    goToCityView(view);
    input.clear();
}

void ChorePlay::setAcct(const char *key, const QVariant &value)
{
    Properties *properties = content().properties();
    properties->setAcctValue(properties->currentAcctIndex(), QString::fromLatin1(key), value);
}

void ChorePlay::setBox(const char *key, const QVariant &value)
{
    content().properties()->setValue(QString::fromLatin1(key), value, false);
}

GameAcct *ChorePlay::acct()
{
    return content().currentAcct();
}

QStringList ChorePlay::presses() const
{
    QStringList points;
    for (const QString &event : input)
        if (event.startsWith(QLatin1String("down left ")))
            points << event.mid(10);
    return points;
}

QVariant ChorePlay::savedAcct(const char *key)
{
    Properties *properties = content().properties();
    properties->onWriteItemsTimer();
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("ACCT_%1_%2/%3")
                         .arg(properties->boxIndex())
                         .arg(properties->currentAcctIndex())
                         .arg(QLatin1String(key)));
}
