// The program entry in processes of its own (the harness), each with its own data root, program
// folder, home and adb server port.

#include "support/httpresponder.h"
#include "support/localports.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// One installation: the folders the program uses and an adb server port nobody else uses.
class Installation
{
public:
    Installation()
    {
        for (const char *folder : {"data", "app", "home"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        m_adbPort = LocalPorts::freePort();
    }
    ~Installation()
    {
        // The program's adb server outlives it.
        QProcess::execute(QStringLiteral("adb"),
                          {QStringLiteral("-P"), QString::number(m_adbPort), QStringLiteral("kill-server")});
    }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString iniPath() const { return path(QStringLiteral("data/Corvid/cfg.ini")); }
    quint16 adbPort() const { return m_adbPort; }
    void setWorldFile(const QByteArray &text)
    {
        QFile file(path(QStringLiteral("world.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        m_worldFile = file.fileName();
    }
    // Runs the program on this X display instead of offscreen.
    void setDisplay(const QString &display) { m_display = display; }

    // Starts the harness with a scenario.
    std::unique_ptr<QProcess> start(const QString &scenario) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVID_DATA_ROOT", path("data"));
        environment.insert("CORVID_APP_DIR", path("app"));
        environment.insert("HOME", path("home"));
        environment.insert("ANDROID_ADB_SERVER_PORT", QString::number(m_adbPort));
        environment.insert("CORVID_OPENED_URLS_FILE", path("opened-urls"));
        if (m_display.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            environment.insert("QT_QPA_PLATFORM", "xcb");
            environment.insert("DISPLAY", m_display);
        }
        environment.remove("XDG_DATA_HOME");
        if (m_worldFile.isEmpty())
            environment.remove("CORVID_WORLD_FILE");
        else
            environment.insert("CORVID_WORLD_FILE", m_worldFile);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(HARNESS_PATH), {scenario});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

private:
    QTemporaryDir m_dir;
    quint16 m_adbPort = 0;
    QString m_worldFile;
    QString m_display;
};

// Reads the harness's output until a line holds the text (or the process ends); the lines read.
QStringList readUntil(QProcess &process, const QString &text, int timeoutMs = 120000)
{
    QStringList lines;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            lines << QString::fromUtf8(process.readLine()).trimmed();
            if (lines.last().contains(text))
                return lines;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(200);
    }
    while (process.canReadLine())
        lines << QString::fromUtf8(process.readLine()).trimmed();
    return lines;
}

// Runs a scenario to its end: the exit code (-1 when it did not end) and its output lines.
struct Finished
{
    int code = -1;
    QStringList lines;
};
Finished runToEnd(const Installation &installation, const QString &scenario)
{
    const std::unique_ptr<QProcess> process = installation.start(scenario);
    Finished finished;
    if (!process->waitForFinished(180000)) {
        process->kill();
        process->waitForFinished();
        return finished;
    }
    for (const QByteArray &line : process->readAllStandardOutput().split('\n'))
        finished.lines << QString::fromUtf8(line).trimmed();
    finished.code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    return finished;
}

// Every file under a folder with its modification time (to the nanosecond where the file
// system keeps it), its size and its inode: a file rewritten in place or replaced shows.
QStringList filesWithTimes(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        files << QStringLiteral("%1 %2.%3 %4 %5")
                     .arg(path)
                     .arg(qint64(status.st_mtim.tv_sec))
                     .arg(qint64(status.st_mtim.tv_nsec))
                     .arg(qint64(status.st_size))
                     .arg(quint64(status.st_ino));
    }
    files.sort();
    return files;
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the "close" and "queue" scenarios queued last must be on disk after the way out: the
// changed setting in cfg.ini and the logged line in the box's log.
void expectQueuedWritesOnDisk(const Installation &installation)
{
    QSettings ini(installation.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("SHARE_0/AutoSign").toString(), "false");
    const QFileInfoList logs =
        QDir(installation.path("app/Corvid/logs")).entryInfoList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(fileText(logs.first().filePath()).contains(QStringLiteral("harness line")));
}

// Waits for the process to end; its exit code, -1 when it did not end or was ended by a signal.
int exitCodeOf(QProcess &process)
{
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
} // namespace

TEST(ProgramEntry, OneInstancePerDataRootAndAnotherAfterACrash)
{
    Installation installation;
    std::unique_ptr<QProcess> first = installation.start(QStringLiteral("hold"));
    ASSERT_TRUE(readUntil(*first, QStringLiteral("ready")).contains(QStringLiteral("ready")));
    // The running instance's simulated installations (data disks, key mappings, tools, faults.log).
    const QString simulated = installation.path(QStringLiteral("data/Corvid/Simulated"));
    const QStringList filesBefore = filesWithTimes(simulated);
    ASSERT_FALSE(filesBefore.isEmpty());

    const Finished second = runToEnd(installation, QStringLiteral("answer"));
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.lines.contains(QStringLiteral(
        "box: An instance of this application has been run!|Only one instance can be run at a time!")))
        << qPrintable(second.lines.join('\n'));
    EXPECT_EQ(first->state(), QProcess::Running);
    // The refused start touched none of them.
    EXPECT_EQ(filesWithTimes(simulated), filesBefore);

    // A crash leaves the adb server it started running, and that must not keep the lock.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_TRUE(LocalPorts::listens(installation.adbPort()));
    std::unique_ptr<QProcess> next = installation.start(QStringLiteral("hold"));
    EXPECT_TRUE(readUntil(*next, QStringLiteral("ready")).contains(QStringLiteral("ready")));
    next->kill();
    next->waitForFinished(10000);
}

TEST(ProgramEntry, ARefusedWorldFileEndsWithItsReason)
{
    Installation installation;
    installation.setWorldFile(R"({ "emulators": [ { "type": "Bochs" } ] })");
    const Finished run = runToEnd(installation, QStringLiteral("answer"));
    EXPECT_EQ(run.code, 2);
    ASSERT_EQ(run.lines.filter(QStringLiteral("box: ")).size(), 1) << qPrintable(run.lines.join('\n'));
    EXPECT_TRUE(run.lines.filter(QStringLiteral("box: ")).first().contains(QStringLiteral("Bochs")))
        << qPrintable(run.lines.join('\n'));
    EXPECT_FALSE(QFileInfo::exists(installation.iniPath()));
}

// The standard boxes' buttons are Qt's own texts, translated by the system's Qt translations.
TEST(ProgramEntry, TheInterfaceLanguageComesFromTheSettings)
{
    const bool qtChinese = QFileInfo::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) +
                                             QStringLiteral("/qtbase_zh_CN.qm"));
    const struct
    {
        const char *locale;
        QStringList texts;
    } rows[] = {
        {"en", {"text: Stopped", "text: Start", "text: OK"}},
        {"zh", {"text: 已停止", "text: 启动", qtChinese ? "text: 确定" : "text: OK"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.locale);
        Installation installation;
        QDir().mkpath(installation.path("data/Corvid"));
        QSettings(installation.iniPath(), QSettings::IniFormat).setValue("GLOBAL/_globalLocale", row.locale);
        const Finished run = runToEnd(installation, QStringLiteral("texts"));
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.lines.filter(QStringLiteral("text: ")), row.texts);
    }
}

TEST(ProgramEntry, ClosingWritesWhatThePlayingBoxQueued)
{
    Installation installation;
    const Finished run = runToEnd(installation, QStringLiteral("close"));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("closing"))) << qPrintable(run.lines.join('\n'));
    EXPECT_EQ(run.code, 4);
    expectQueuedWritesOnDisk(installation);
}

// A shutdown, a logout or Ctrl-C right after a change: the program leaves as its close button
// does, and the change and the line queued for the flusher's next pass are written.
TEST(ProgramEntry, ASignalToEndLeavesLikeTheCloseButtonAndWritesWhatWasQueued)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        Installation installation;
        const std::unique_ptr<QProcess> program = installation.start(QStringLiteral("queue"));
        ASSERT_TRUE(readUntil(*program, QStringLiteral("queued")).contains(QStringLiteral("queued")));
        ASSERT_EQ(::kill(pid_t(program->processId()), signal), 0);
        EXPECT_EQ(exitCodeOf(*program), 4);
        expectQueuedWritesOnDisk(installation);
    }
}

// A signal ends the run right after a change, when the disk takes no save: no box can show any
// more, so the next start says that the last changes were lost, once.
TEST(ProgramEntry, ASignalToEndARunWhoseLastSaveFailsIsToldAtTheNextStart)
{
    Installation installation;
    const std::unique_ptr<QProcess> program = installation.start(QStringLiteral("queue-unsaved"));
    ASSERT_TRUE(readUntil(*program, QStringLiteral("queued")).contains(QStringLiteral("queued")));
    ASSERT_EQ(::kill(pid_t(program->processId()), SIGTERM), 0);
    EXPECT_EQ(exitCodeOf(*program), 4);
    // Room again for the next start.
    ASSERT_TRUE(QDir().rmdir(installation.iniPath()));

    const std::unique_ptr<QProcess> next = installation.start(QStringLiteral("answer"));
    const QStringList lines = readUntil(*next, QStringLiteral("box: "));
    next->kill();
    next->waitForFinished(10000);
    const QStringList boxes = lines.filter(QStringLiteral("box: "));
    ASSERT_EQ(boxes.size(), 1) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(boxes.first().contains(
        QStringLiteral("The last changes to the settings could not be saved in ") + installation.iniPath()))
        << qPrintable(boxes.first());

    const Finished after = runToEnd(installation, QStringLiteral("save"));
    EXPECT_TRUE(after.lines.contains(QStringLiteral("saved"))) << qPrintable(after.lines.join('\n'));
    EXPECT_TRUE(after.lines.filter(QStringLiteral("box: ")).isEmpty()) << qPrintable(after.lines.join('\n'));
}

// Qt's X11 plug-in ends the process with exit(1) when the X server goes away (a logout); what was
// queued just before is still written, also when a box plays or links then, and the exit is no
// crash the next start would report.
TEST(ProgramEntry, LosingTheDisplayWritesWhatWasQueued)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "no Xvfb";
    const struct
    {
        const char *scenario;
        const char *world; // none: the opened default world, its emulator up
    } rows[] = {
        {"queue", nullptr},
        // The program runs on the system clock here: an emulator that boots at once (the default
        // one takes 20 s) keeps the way to a playing box short on a loaded machine.
        {"queue-playing",
         R"({"emulators": [{"type": "BlueStacks", "instances": [{"id": "Android", "bootSeconds": 1,
                                                                 "running": true}]}]})"},
        // The box's emulator is down: the link starts it and waits for its boot.
        {"queue-linking",
         R"({"emulators": [{"type": "BlueStacks", "instances": [{"id": "Android", "bootSeconds": 600}]}]})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.scenario);
        QProcess server;
        server.setStandardErrorFile(QProcess::nullDevice());
        // A display of its own: the server picks a free number and prints it.
        server.start(QStringLiteral("Xvfb"),
                     {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        ASSERT_TRUE(server.waitForStarted(10000));
        const QStringList announced = readUntil(server, QString(), 30000);
        ASSERT_FALSE(announced.isEmpty()) << "Xvfb printed no display number";

        Installation installation;
        installation.setDisplay(QLatin1Char(':') + announced.first());
        if (row.world) {
            installation.setWorldFile(row.world);
            // The box is set to that emulator: detection finds running ones only.
            QDir().mkpath(installation.path("data/Corvid"));
            QSettings ini(installation.iniPath(), QSettings::IniFormat);
            ini.setValue("GAME_0/EmulatorType", "BlueStacks_926");
            ini.setValue("GAME_0/EmulatorPath", installation.path("data/Corvid/Simulated/BlueStacks/"));
            ini.setValue("GAME_0/EmulatorVersion", "0.9.30.4239");
            ini.setValue("GAME_0/AutoDetectEmulator", false);
            // A started game is waited for this many seconds of real time: the box plays sooner.
            ini.setValue("GAME_0/ConfigWaitEnterGameTime", 2);
        }
        const std::unique_ptr<QProcess> program = installation.start(QLatin1String(row.scenario));
        const QStringList lines = readUntil(*program, QStringLiteral("queued"));
        server.kill();
        server.waitForFinished(10000);
        ASSERT_TRUE(lines.contains(QStringLiteral("queued"))) << qPrintable(lines.join('\n'));
        EXPECT_EQ(exitCodeOf(*program), 1);
        expectQueuedWritesOnDisk(installation);
        EXPECT_TRUE(QDir(installation.path("app/Corvid/err")).entryList(QDir::Files).isEmpty());
    }
}

TEST(ProgramEntry, EscapeEndsTheEventLoopAndMainReturns)
{
    Installation installation;
    const Finished run = runToEnd(installation, QStringLiteral("escape"));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("escaping"))) << qPrintable(run.lines.join('\n'));
    EXPECT_EQ(run.code, 0); // under the sanitizers, a leak or a fault would give another code
}

TEST(ProgramEntry, ACrashOfAnEarlierRunIsReportedOnceTheWindowShows)
{
    HttpResponder service;
    ASSERT_TRUE(service.isListening());
    service.setReply(HttpResponder::Reply::ok("{\"errid\":500}"));
    Installation installation;
    QDir().mkpath(installation.path("data/Corvid"));
    QSettings(installation.iniPath(), QSettings::IniFormat)
        .setValue("GLOBAL/_serviceUrl", service.url(QString()).toString());
    const QString record = installation.path("app/Corvid/err/1463038215123_4242.rec");
    QDir().mkpath(QFileInfo(record).absolutePath());
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("corvid-crash 1\nversion=1.0.16\ntime=1463038215123\npid=4242\ntid=4243\nsignal=11\n"
               "si_code=1\npc=0x47a3b1\naddress=0x0\nkind=signal\nbacktrace:\ncorvid [0x47a3b1]\nend\n");
    file.close();

    const std::unique_ptr<QProcess> program = installation.start(QStringLiteral("answer"));
    const QStringList lines = readUntil(*program, QStringLiteral("box: "));
    program->kill();
    program->waitForFinished(10000);
    EXPECT_EQ(lines.filter(QStringLiteral("box: ")).size(), 1) << qPrintable(lines.join('\n'));
    EXPECT_EQ(service.requestCount(), 1);
    // Taken by the service: nothing is left to report.
    EXPECT_TRUE(QDir(QFileInfo(record).absolutePath()).entryList(QDir::Files).isEmpty());
}

TEST(ProgramEntry, ASettingsFileInUtf16IsKeptAsideAndTheUserIsTold)
{
    Installation installation;
    QDir().mkpath(installation.path("data/Corvid"));
    QByteArray utf16("\xff\xfe", 2);
    for (const char c : QByteArray("[GLOBAL]\r\nGameAccts=a|secret\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    {
        QFile file(installation.iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(utf16);
    }
    const std::unique_ptr<QProcess> program = installation.start(QStringLiteral("answer"));
    const QStringList lines = readUntil(*program, QStringLiteral("box: "));
    program->kill();
    program->waitForFinished(10000);
    const QStringList boxes = lines.filter(QStringLiteral("box: "));
    ASSERT_EQ(boxes.size(), 1) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(boxes.first().contains(installation.iniPath() + ".damaged")) << qPrintable(boxes.first());
    QFile kept(installation.iniPath() + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), utf16);
    EXPECT_FALSE(fileText(installation.iniPath()).contains(QChar())); // written anew, not as junk
}

// A user typed an account name into "cfg.ini" with an editor that saved it with a byte order mark
// first: a settings change is saved without a word, and the name reads the same at the next start
// and the one after.
TEST(ProgramEntry, AHandTypedNameInASettingsFileWithAByteOrderMarkSurvivesSavesAndStarts)
{
    Installation installation;
    QDir().mkpath(installation.path("data/Corvid"));
    const QString account = QStringLiteral("\u5f20\u4e09|pw");
    {
        QFile file(installation.iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xef\xbb\xbf[GAME_0]\r\nGameAccts=" + account.toUtf8() + "\r\n");
    }
    for (const char *autoSign : {"false", "true"}) {
        const Finished run = runToEnd(installation, QStringLiteral("save"));
        EXPECT_TRUE(run.lines.contains(QStringLiteral("saved"))) << qPrintable(run.lines.join('\n'));
        EXPECT_TRUE(run.lines.filter(QStringLiteral("box: ")).isEmpty()) << qPrintable(run.lines.join('\n'));
        // Read as the next start reads it.
        QTemporaryDir copy;
        ASSERT_TRUE(QFile::copy(installation.iniPath(), copy.filePath("cfg.ini")));
        QSettings ini(copy.filePath("cfg.ini"), QSettings::IniFormat);
        EXPECT_EQ(ini.value("GAME_0/GameAccts").toString(), account);
        EXPECT_EQ(ini.value("SHARE_0/AutoSign").toString(), autoSign);
        EXPECT_FALSE(QFileInfo::exists(installation.iniPath() + ".damaged"));
    }
}

// A key typed by hand that Qt reads but would save as a line it cannot read again ("a/" turns
// into "a\") is found at the start, like other damage, before the first save could spoil the
// file; the start after finds a sound file. The file used to pass the start and be set aside at
// the next one, after a save, with every account gone from the window.
TEST(ProgramEntry, ASettingsKeyASaveWouldMakeUnreadableIsFoundAtTheFirstStart)
{
    for (const QByteArray &key : {QByteArray("a/"), QByteArray("/")}) {
        SCOPED_TRACE(key.constData());
        Installation installation;
        QDir().mkpath(installation.path("data/Corvid"));
        const QByteArray text = "[GAME_0]\r\nGameAccts=knight|pw\r\n" + key + "=1\r\n";
        {
            QFile file(installation.iniPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        const Finished first = runToEnd(installation, QStringLiteral("save"));
        const QStringList boxes = first.lines.filter(QStringLiteral("box: "));
        ASSERT_EQ(boxes.size(), 1) << qPrintable(first.lines.join('\n'));
        EXPECT_TRUE(boxes.first().contains(installation.iniPath() + ".damaged")) << qPrintable(boxes.first());
        // The key the user has to mend, as Qt reads it: the group and the name.
        EXPECT_TRUE(boxes.first().contains("holds the key \"GAME_0/" + key + "\""))
            << qPrintable(boxes.first());
        QFile kept(installation.iniPath() + ".damaged");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), text);

        const Finished second = runToEnd(installation, QStringLiteral("save"));
        EXPECT_TRUE(second.lines.contains(QStringLiteral("saved"))) << qPrintable(second.lines.join('\n'));
        EXPECT_TRUE(second.lines.filter(QStringLiteral("box: ")).isEmpty())
            << qPrintable(second.lines.join('\n'));
        EXPECT_FALSE(QFileInfo::exists(installation.iniPath() + ".damaged.1"));
    }
}

// The store is told for what it is: a box names the copy it was kept as, says what the store
// holds and that no setting is lost, and names a key as the store writes it, with "\\".
TEST(ProgramEntry, ADamagedRegistryStoreIsKeptAsideAndTheProgramStarts)
{
    const struct
    {
        QByteArray damaged;
        const char *key; // named in the box; none when the damage is no key
    } rows[] = {
        {QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\r\nVersion=\"1\r\n\0\0", 44), nullptr},
        {QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\nVersion\r\n"), nullptr},
        // Typed by hand, and as the store itself writes its keys.
        {QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks]\r\nVersion/=1\r\n"),
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks\\Version/"},
        {QByteArray("[HKEY_LOCAL_MACHINE%5CSOFTWARE%5CBlueStacks]\r\nVersion/=1\r\n"),
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks\\Version/"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.damaged.constData());
        Installation installation;
        QDir().mkpath(installation.path("data/Corvid"));
        const QString store = installation.path("data/Corvid/registry.ini");
        {
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.damaged);
        }
        const std::unique_ptr<QProcess> program = installation.start(QStringLiteral("answer"));
        const QStringList lines = readUntil(*program, QStringLiteral("box: "));
        program->kill();
        program->waitForFinished(10000);
        const QStringList boxes = lines.filter(QStringLiteral("box: "));
        ASSERT_EQ(boxes.size(), 1) << qPrintable(lines.join('\n'));
        const QString box = boxes.first();
        EXPECT_TRUE(box.contains(store + ".damaged")) << qPrintable(box);
        EXPECT_TRUE(box.contains("simulated emulators' installations")) << qPrintable(box);
        EXPECT_TRUE(box.contains("the settings are not touched")) << qPrintable(box);
        EXPECT_FALSE(box.contains("settings file")) << qPrintable(box);
        EXPECT_FALSE(box.contains("default settings")) << qPrintable(box);
        if (row.key)
            EXPECT_TRUE(box.contains(QStringLiteral("holds the key \"%1\"").arg(QLatin1String(row.key))))
                << qPrintable(box);
        QFile kept(store + ".damaged");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), row.damaged);
    }
}
