#include "gamefixture.h"

#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/processtable.h"
#include "runtime/gameboxcontent.h"
#include "support/resourcecopy.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>

void GameFixture::SetUpTestSuite()
{
    Vesk::loadTemplates();
}

void GameFixture::SetUp()
{
    const QString adb = m_dir.filePath(QStringLiteral("adb"));
    QFile script(adb);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncase \"$1\" in\n  devices) printf 'List of devices attached\\n\\n' ;;\nesac\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    setAdbExePath(QStringLiteral("0|") + adb);
    // The plug-in reads its dictionaries from the asset folder, where start-up puts them.
    copyResourceFiles(QStringLiteral(":/res/asset"), Configuration::instance().assetDir());
}

void GameFixture::TearDown()
{
    m_content.reset();
    m_game.reset();
    m_device.reset();
    SimulatedWorld::instance().clear();
    setAdbExePath(QString());
}

void GameFixture::boot(const QJsonValue &game)
{
    QJsonObject instance{{"id", "Android"}, {"bootSeconds", 20}};
    if (!game.isUndefined())
        instance.insert(QStringLiteral("game"), game);
    bootWorld(QJsonObject{
        {"emulators", QJsonArray{QJsonObject{{"type", "BlueStacks"}, {"instances", QJsonArray{instance}}}}}});
}

void GameFixture::bootWorld(const QJsonObject &world)
{
    SimulatedWorld &simulated = SimulatedWorld::instance();
    ASSERT_TRUE(simulated.load(world)) << simulated.lastError().toStdString();
    ASSERT_GT(ProcessTable::startDetached(simulated.installDir(QStringLiteral("BlueStacks")) +
                                              QStringLiteral("HD-StartLauncher.exe"),
                                          {}),
              0);
    clock.advance(20000);
    const std::optional<SimulatedWorld::InstanceInfo> info =
        simulated.findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"));
    ASSERT_TRUE(info && info->booted);
    m_game = info->game;
    m_device = info->device;
    m_renderWindow = info->renderWindow;
    m_content = std::make_unique<GameBoxContent>(0);
    ASSERT_EQ(m_content->dm()->BindWindowEx(m_renderWindow, QStringLiteral("dx2"), QStringLiteral("dx"),
                                            QStringLiteral("dx"), QString(), 0),
              1);
    m_content->setRunning();
}

void GameFixture::startClient(const QString &package)
{
    shell(QStringLiteral("am start -S %1/org.cocos2dx.lib.MainActivity").arg(package));
    clock.advance(8000);
}

void GameFixture::goToCityView(QPoint view)
{
    GameBoxContent &box = content();
    ASSERT_TRUE(box.slideLeftTop(3));
    for (int x = 0; x < view.x(); ++x)
        box.slideRight(1);
    for (int y = 0; y < view.y(); ++y)
        box.slideDown(1);
    ASSERT_EQ(state().cityView, view);
}

QString GameFixture::shell(const QString &commandLine)
{
    return runAdb(QStringLiteral("-s 127.0.0.1:5555 shell ") + commandLine);
}

void GameFixture::setSetting(const char *key, int value)
{
    m_content->properties()->setValue(QString::fromLatin1(key), value, false);
}

QImage GameFixture::capture(int x1, int y1, int x2, int y2)
{
    const uchar *data = nullptr;
    int size = 0;
    if (m_content->dm()->GetScreenDataBmp(x1, y1, x2, y2, data, size) != 1 || !data)
        return QImage();
    return QImage::fromData(data, size, "BMP").convertToFormat(QImage::Format_RGB32);
}

int GameFixture::colourCount(int x1, int y1, int x2, int y2, const char *pattern)
{
    return m_content->dm()->GetColorNum(x1, y1, x2, y2, QString::fromLatin1(pattern), 1.0);
}
