// The mirror group of the main window on the default simulated BlueStacks: creating the missing
// mirrors on the copier's thread, starting the chosen one, and the refusals in boxes.

#include "core/gameacct.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/engine.h"
#include "runtime/gameparams.h"
#include "runtime/mirrordisks.h"
#include "support/desktoprecorder.h"
#include "support/foldertree.h"
#include "support/toolstarts.h"
#include "windowfixture.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <sys/stat.h>

namespace {
const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kInstallKey = QStringLiteral("SOFTWARE\\BlueStacks");
const QString kDataDiskKey = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1");
const QString kCardDiskKey = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2");

using FolderTree::writeFile;

QMap<QString, QByteArray> treeOf(const QString &root)
{
    return FolderTree::entries(root);
}

class MainWindowMirrors : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        DesktopRecorder::install();
        openStarted();
        child<QSpinBox>("spinBox_TotalVliadAcctNum")->setValue(3);
        android = MirrorDisks::androidFolder(MirrorDisks::installation().dataDir);
        ASSERT_TRUE(writeFile(folder("Data.sparsefs/data/app/base.apk"), "apk bytes"));
        ASSERT_TRUE(writeFile(folder("Data.sparsefs/.hidden"), "hidden"));
        ASSERT_TRUE(QFile::link(QStringLiteral("data/app"), folder("Data.sparsefs/current")));
        ASSERT_TRUE(writeFile(folder("SDCard.sparsefs/DCIM/.nomedia"), ""));
        m_toolStarts.skip();
    }

    QString folder(const QString &name) const { return android + QLatin1Char('/') + name; }
    void makeMirror(int n)
    {
        ASSERT_TRUE(writeFile(folder(QStringLiteral("Data%1.sparsefs/Root.fs").arg(n)), "old data"));
        ASSERT_TRUE(writeFile(folder(QStringLiteral("SDCard%1.sparsefs/Root.fs").arg(n)), "old card"));
    }
    // Clicks a mirror button that starts a copy and waits until the group is back.
    void copyWith(const char *button)
    {
        child<QPushButton>(button)->click();
        ASSERT_TRUE(waitFor([this] { return child<QGroupBox>("groupBox_MirrorSet")->isEnabled(); }));
    }
    QStringList logLines() const
    {
        return child<QTextBrowser>("textBrowser_mirrorLog")->toPlainText().split(QLatin1Char('\n'));
    }
    QStringList takeToolStarts() { return m_toolStarts.take(); }
    // The message of a box (its first labels are the title bar's).
    static QString textOf(const ModalRecord &record) { return record.labels.value(record.labels.size() - 1); }
    QString boxText() const { return textOf(m_answerer.last()); }

    QString android;
    ToolStarts m_toolStarts;
};
} // namespace

TEST_F(MainWindowMirrors, CreateAllCopiesTheMissingMirrorsThenStartsTheChosenOne)
{
    makeMirror(1);
    makeMirror(3);
    child<QSpinBox>("spinBox_TheMirrorNO")->setValue(2);
    copyWith("pushButton_ResetAllMirror");

    EXPECT_EQ(logLines(),
              (QStringList{"start create mirror,please wait patiently", "exist mirror 1,skip create",
                           "creating mirror 2,force stop will occur error!", "mirror 2 created!",
                           "exist mirror 3,skip create"}));
    EXPECT_TRUE(child<QTextBrowser>("textBrowser_mirrorLog")->isHidden());
    EXPECT_EQ(child<QLabel>("label_TotalMirrorNum")->text(), QStringLiteral("3"));
    EXPECT_EQ(treeOf(folder("Data2.sparsefs")), treeOf(folder("Data.sparsefs")));
    EXPECT_EQ(treeOf(folder("SDCard2.sparsefs")), treeOf(folder("SDCard.sparsefs")));
    EXPECT_EQ(treeOf(folder("Data2.sparsefs")).value("current"), QByteArray("link data/app"));

    // Mirror 2 is the second account's: its game client starts with BlueStacks.
    const GameClient client =
        Engine::gameClient(properties()->gameAccts().at(1)->settingInt("GameClientType"));
    const QString activityClass = client.activity.section(QLatin1Char('/'), 1, 1);
    EXPECT_EQ(takeToolStarts(),
              (QStringList{"HD-Quit()", "HD-Quit()",
                           "HD-RunApp(-p, " + client.package + ", -a, " + activityClass + ")"}));
    EXPECT_EQ(readRegistryValue(kHklm, kDataDiskKey, "Path"), folder("Data2.sparsefs"));
    EXPECT_EQ(readRegistryValue(kHklm, kCardDiskKey, "Path"), folder("SDCard2.sparsefs"));
    EXPECT_TRUE(properties()->gameAccts().at(1)->mirrorFlag());
    EXPECT_TRUE(m_answerer.records().isEmpty());
    runFor(21000);
    const auto blueStacks = SimulatedWorld::instance().findInstance("BlueStacks", "Android");
    ASSERT_TRUE(blueStacks && blueStacks->booted);
    EXPECT_EQ(blueStacks->device->runningPackage(), client.package);

    // Mirror 5 is the fifth slot's, though three accounts are in use; a mirror past the slots
    // has no account; the initial pair is mirror 0.
    makeMirror(5);
    child<QSpinBox>("spinBox_TheMirrorNO")->setValue(5);
    child<QPushButton>("pushButton_StartTheMirror")->click();
    const GameClient fifth =
        Engine::gameClient(properties()->gameAccts().at(4)->settingInt("GameClientType"));
    EXPECT_EQ(takeToolStarts(),
              (QStringList{"HD-Quit()", "HD-RunApp(-p, " + fifth.package + ", -a, " +
                                            fifth.activity.section(QLatin1Char('/'), 1, 1) + ")"}));
    const int pastSlots = Properties::accountLimit() + 1;
    makeMirror(pastSlots);
    child<QSpinBox>("spinBox_TheMirrorNO")->setValue(pastSlots);
    child<QPushButton>("pushButton_StartTheMirror")->click();
    EXPECT_EQ(takeToolStarts(), (QStringList{"HD-Quit()", "HD-StartLauncher(Android)"}));
    child<QPushButton>("pushButton_StartInitMirror")->click();
    EXPECT_EQ(takeToolStarts(), (QStringList{"HD-Quit()", "HD-StartLauncher(Android)"}));
    EXPECT_EQ(readRegistryValue(kHklm, kDataDiskKey, "Path"), folder("Data.sparsefs"));
}

TEST_F(MainWindowMirrors, AFailedCopyIsShownAndStartsNothingAndRecreateKeepsTheOldPair)
{
    const QString pipe = folder("SDCard.sparsefs/DCIM/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    child<QSpinBox>("spinBox_TheMirrorNO")->setValue(2);
    m_answerer.press(QStringLiteral("btnOk"));
    copyWith("pushButton_ResetAllMirror");
    const QString failure = "creating mirror 1 failed: " + pipe + " is a pipe, socket or device";
    EXPECT_EQ(logLines().last(), failure);
    EXPECT_EQ(boxText(), failure);
    EXPECT_FALSE(QFileInfo::exists(folder("Data1.sparsefs")));
    EXPECT_EQ(takeToolStarts(), QStringList{"HD-Quit()"});

    makeMirror(2);
    const QMap<QString, QByteArray> oldPair = treeOf(folder("Data2.sparsefs"));
    m_answerer.press(QStringLiteral("btnOk")); // "mirror 2 has existed": go on
    m_answerer.press(QStringLiteral("btnOk"));
    copyWith("pushButton_ResetTheMirror");
    EXPECT_EQ(textOf(m_answerer.records().at(1)), QStringLiteral("mirror 2 has existed"));
    EXPECT_EQ(boxText(), "creating mirror 2 failed: " + pipe + " is a pipe, socket or device");
    EXPECT_EQ(treeOf(folder("Data2.sparsefs")), oldPair);
    EXPECT_EQ(takeToolStarts(), QStringList{"HD-Quit()"});
}

TEST_F(MainWindowMirrors, WithoutAUsableInstallationEveryActionIsRefusedInABox)
{
    makeMirror(1);
    const QString dataDir = MirrorDisks::installation().dataDir;
    const QString userFiles = dataDir + "UserData/InputMapper/UserFiles";
    ASSERT_TRUE(writeFile(userFiles + "/com.hcg.cok.cn1.cfg", "user mapping"));
    const QMap<QString, QByteArray> before = treeOf(dataDir);
    const struct
    {
        const char *name;
        QString dataDir;
        QString version;
    } rows[] = {
        {"no BlueStacks", dataDir, QString()},
        {"data folder the root", "/", "0.9.30.4239"},
        {"relative data folder", "BlueStacksData/", "0.9.30.4239"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeRegistryValue(kHklm, kInstallKey, "Version", row.version));
        ASSERT_TRUE(writeRegistryValue(kHklm, kInstallKey, "DataDir", row.dataDir));
        for (const char *button : {"pushButton_StartTheMirror", "pushButton_StartInitMirror",
                                   "pushButton_ModifyBSSetting", "pushButton_OpenMirrorDir"}) {
            m_answerer.press(QStringLiteral("btnOk"));
            child<QPushButton>(button)->click();
            EXPECT_FALSE(boxText().isEmpty()) << button;
        }
        m_answerer.press(QStringLiteral("btnOk"));
        copyWith("pushButton_ResetAllMirror");
        EXPECT_FALSE(boxText().isEmpty());
        EXPECT_TRUE(takeToolStarts().isEmpty());
        EXPECT_TRUE(DesktopRecorder::opened().isEmpty());
    }
    EXPECT_EQ(textOf(m_answerer.records().first()), QStringLiteral("mirror 1 is not exist"));
    ASSERT_TRUE(writeRegistryValue(kHklm, kInstallKey, "Version", "0.9.30.4239"));
    ASSERT_TRUE(writeRegistryValue(kHklm, kInstallKey, "DataDir", dataDir));
    EXPECT_EQ(treeOf(dataDir), before);

    // A client whose names would reach a command: nothing written, nothing started.
    QMap<int, GameClient> clients;
    clients.insert(0, GameClient{0, "bad", 0, "com.x;reboot", "com.x;reboot/.Main"});
    Engine::setGameClients(clients);
    properties()->setAcctValue(0, "GameClientType", 0);
    const QString path = readRegistryValue(kHklm, kDataDiskKey, "Path");
    m_answerer.press(QStringLiteral("btnOk"));
    child<QSpinBox>("spinBox_TheMirrorNO")->setValue(1);
    child<QPushButton>("pushButton_StartTheMirror")->click();
    EXPECT_FALSE(boxText().isEmpty());
    EXPECT_EQ(readRegistryValue(kHklm, kDataDiskKey, "Path"), path);
    EXPECT_TRUE(takeToolStarts().isEmpty());
    Engine::setGameClients({});

    // The repair says so only once the user key mappings are gone; the folder opens.
    m_answerer.press(QStringLiteral("btnOk"));
    child<QPushButton>("pushButton_ModifyBSSetting")->click();
    EXPECT_EQ(boxText(), QStringLiteral("fix success"));
    EXPECT_FALSE(QFileInfo::exists(userFiles));
    EXPECT_TRUE(QFileInfo::exists(dataDir + "UserData/InputMapper"));
    child<QPushButton>("pushButton_OpenMirrorDir")->click();
    EXPECT_EQ(DesktopRecorder::opened(),
              QList<QUrl>{QUrl::fromLocalFile(QFileInfo(android).canonicalFilePath())});
}

// The remote data announced no size or checksum: the download is not run, and the program goes on.
TEST_F(MainWindowMirrors, ARefusedUpdateIsShownAndTheProgramGoesOn)
{
    m_answerer.press(QStringLiteral("btnOk"));
    m_window->updatedDownloadCompleted();
    EXPECT_EQ(boxText(), QStringLiteral("update_failed the update gives no size or checksum"));
    EXPECT_TRUE(m_exits.isEmpty());
}
