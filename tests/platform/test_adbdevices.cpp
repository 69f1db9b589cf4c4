#include "platform/adbdevices.h"
#include "platform/deviceshell.h"

#include <gtest/gtest.h>

namespace {
struct FakeDevice : AdbDevice
{
    QString currentState = QStringLiteral("device");
    QStringList shellLines;
    QString state() const override { return currentState; }
    AdbDeviceReply shell(const QString &commandLine) override
    {
        shellLines << commandLine;
        return {QByteArray("ok\n"), 0};
    }
    AdbDeviceReply pull(const QString &remote, const QString &local) override
    {
        return {(remote + QStringLiteral(" -> ") + local).toUtf8(), 0};
    }
};

struct AdbDevicesFixture : ::testing::Test
{
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    void SetUp() override { AdbDevices::attach(QStringLiteral("127.0.0.1:5555"), device); }
    void TearDown() override { AdbDevices::detach(QStringLiteral("127.0.0.1:5555")); }
};
} // namespace

TEST_F(AdbDevicesFixture, DeviceCommandsForASimulatedSerialStayInProcess)
{
    const auto shell =
        AdbDevices::answer({QStringLiteral("-s"), QStringLiteral("127.0.0.1:5555"), QStringLiteral("shell"),
                            QStringLiteral("input"), QStringLiteral("keyevent"), QStringLiteral("3")});
    ASSERT_TRUE(shell.has_value());
    EXPECT_EQ(shell->output, QByteArray("ok\n"));
    EXPECT_EQ(device->shellLines, QStringList{QStringLiteral("input keyevent 3")});

    const auto pull =
        AdbDevices::answer({QStringLiteral("-s"), QStringLiteral("127.0.0.1:5555"), QStringLiteral("pull"),
                            QStringLiteral("/sdcard/a.png"), QStringLiteral("/tmp/a.png")});
    EXPECT_EQ(pull->output, QByteArray("/sdcard/a.png -> /tmp/a.png"));

    // The first connect after the device came up connects; later ones find it connected, until
    // the device goes and comes again.
    const QStringList connect = {QStringLiteral("connect"), QStringLiteral("127.0.0.1:5555")};
    EXPECT_EQ(AdbDevices::answer(connect)->output, QByteArray("connected to 127.0.0.1:5555\n"));
    EXPECT_EQ(AdbDevices::answer(connect)->output, QByteArray("already connected to 127.0.0.1:5555\n"));
    AdbDevices::detach(QStringLiteral("127.0.0.1:5555"));
    AdbDevices::attach(QStringLiteral("127.0.0.1:5555"), device);
    EXPECT_EQ(AdbDevices::answer(connect)->output, QByteArray("connected to 127.0.0.1:5555\n"));

    for (const char *state : {"offline", "unauthorized"}) {
        device->currentState = QLatin1String(state);
        const auto refused = AdbDevices::answer({QStringLiteral("-s"), QStringLiteral("127.0.0.1:5555"),
                                                 QStringLiteral("shell"), QStringLiteral("ls")});
        EXPECT_TRUE(refused->output.startsWith("error: device " + QByteArray(state))) << state;
        EXPECT_EQ(refused->exitCode, 1);
    }
    EXPECT_EQ(device->shellLines.size(), 1);

    // Other serials and server commands are the real adb's.
    EXPECT_FALSE(AdbDevices::answer(
        {QStringLiteral("-s"), QStringLiteral("127.0.0.1:62001"), QStringLiteral("shell")}));
    EXPECT_FALSE(AdbDevices::answer({QStringLiteral("start-server")}));
    EXPECT_FALSE(AdbDevices::answer({QStringLiteral("connect"), QStringLiteral("127.0.0.1:62001")}));
}

TEST_F(AdbDevicesFixture, DeviceListGainsTheSimulatedDevices)
{
    // Debian's adb: no blank after the header, LF line ends, an empty line at the end.
    EXPECT_EQ(AdbDevices::withSimulatedDevices(QStringLiteral("List of devices attached\n\n")),
              QStringLiteral("List of devices attached\n127.0.0.1:5555\tdevice\n\n"));
    EXPECT_EQ(
        AdbDevices::withSimulatedDevices(QStringLiteral(
            "* daemon started successfully\nList of devices attached\nemulator-5554\tdevice\n\n")),
        QStringLiteral("* daemon started successfully\nList of devices attached\n127.0.0.1:5555\tdevice\n"
                       "emulator-5554\tdevice\n\n"));
    EXPECT_EQ(AdbDevices::withSimulatedDevices(QString()),
              QStringLiteral("List of devices attached\n127.0.0.1:5555\tdevice\n\n"));
}

TEST(DeviceShell, ParsesLikeTheDeviceShell)
{
    struct Case
    {
        const char *line;
        QStringList words;
        bool simple;
    } cases[] = {
        {"input text 'a b'", {"input", "text", "a b"}, true},
        {"input text 'it'\\''s'", {"input", "text", "it's"}, true},
        {"input text \"x\\\"y\"", {"input", "text", "x\"y"}, true},
        {"am force-stop com.hcg.cok.cn1", {"am", "force-stop", "com.hcg.cok.cn1"}, true},
        {"input text \"abc\"; reboot", {"input", "text", "abc;", "reboot"}, false},
        {"input text \"$HOME\"", {"input", "text", "$HOME"}, false},
        {"input text a|b", {"input", "text", "a|b"}, false},
        {"input text 'a", {"input", "text", "a"}, false},
        {"  /system/bin/screencap -p  /sdcard/screenshot.png",
         {"/system/bin/screencap", "-p", "/sdcard/screenshot.png"},
         true},
    };
    for (const Case &c : cases) {
        const DeviceShell::Command command = DeviceShell::parse(QString::fromUtf8(c.line));
        EXPECT_EQ(command.words, c.words) << c.line;
        EXPECT_EQ(command.simple, c.simple) << c.line;
    }
}

TEST(DeviceShell, QuotedWordsReadBackUnchanged)
{
    for (const char *word : {"p@ss w0rd", "a'b\"c", "$(reboot)", "x;y&z|w", "`id`", "\\n", ""}) {
        const QString text = QString::fromUtf8(word);
        const DeviceShell::Command command =
            DeviceShell::parse(QStringLiteral("input text ") + DeviceShell::quote(text));
        EXPECT_TRUE(command.simple) << word;
        EXPECT_EQ(command.words, (QStringList{QStringLiteral("input"), QStringLiteral("text"), text}))
            << word;
    }
}
