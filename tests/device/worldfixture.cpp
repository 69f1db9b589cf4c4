#include "worldfixture.h"

#include "core/line.h"
#include "device/engine.h"
#include "world/simulatedworld.h"

void WorldFixture::TearDown()
{
    m_repeating.clear(); // what the clock still holds of them does nothing now
    SimulatedWorld::instance().clear();
    Engine::setGameClients({});
    EngineFixture::TearDown();
}

void WorldFixture::loadWorld(const QJsonObject &world)
{
    ASSERT_TRUE(SimulatedWorld::instance().load(world))
        << SimulatedWorld::instance().lastError().toStdString();
}

QJsonObject WorldFixture::emulator(const QString &type, const QString &version, const QJsonArray &instances)
{
    QJsonObject object{{"type", type}, {"version", version}};
    if (!instances.isEmpty())
        object.insert(QStringLiteral("instances"), instances);
    return object;
}

QJsonObject WorldFixture::world(const QJsonArray &emulators, const QString &os)
{
    return QJsonObject{{"os", os}, {"emulators", emulators}};
}

QMap<int, GameClient> WorldFixture::gameClients(const QMap<int, QString> &packages)
{
    QMap<int, GameClient> clients;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it)
        clients.insert(it.key(),
                       GameClient{it.key(), QStringLiteral("client %1").arg(it.key()), 0, it.value(),
                                  it.value() + QStringLiteral("/org.cocos2dx.lib.MainActivity")});
    return clients;
}

QStringList loggedMessages(const QSignalSpy &lines)
{
    // A line reads "[box-account]MM-dd hh:mm:ss message".
    QStringList messages;
    for (const QList<QVariant> &args : lines)
        messages << args.at(0).value<Line>().text().section(QLatin1Char(' '), 2);
    return messages;
}

int countLogged(const QSignalSpy &lines, const QString &message)
{
    return loggedMessages(lines).count(message);
}

void WorldFixture::everySecond(std::function<void()> step)
{
    auto repeat = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> weak = repeat;
    *repeat = [this, step, weak] {
        const auto self = weak.lock();
        if (!self)
            return; // the test is over
        step();
        clock.callAt(clock.msecsSinceEpoch() + 1000, *self);
    };
    m_repeating.push_back(repeat);
    (*repeat)();
}
