#include "core/gameacct.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/engine.h"
#include "platform/filelink.h"
#include "platform/virtualclock.h"
#include "runtime/mirrordisks.h"
#include "runtime/qcopyer.h"
#include "support/clocksafetystop.h"
#include "support/foldertree.h"
#include "support/protectedfolder.h"
#include "support/tempdataroot.h"
#include "support/toolstarts.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kInstallKey = QStringLiteral("SOFTWARE\\BlueStacks");
const QString kDataDiskKey = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1");
const QString kCardDiskKey = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2");
const QString kActivityClass = QStringLiteral("org.cocos2dx.lib.MainActivity");

QString diskPath(const QString &key)
{
    return readRegistryValue(kHklm, key, QStringLiteral("Path"));
}

using FolderTree::writeFile;

QMap<QString, QByteArray> treeOf(const QString &root)
{
    return FolderTree::entries(root);
}

// Runs the test from another folder while it lasts.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &path) : m_previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    QString m_previous;
};

struct CopyRun
{
    QList<int> progress;
    QStringList log;
};

class MirrorDisksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.load(SimulatedWorld::defaultWorld())) << qPrintable(world.lastError());
        // The game's two clients: the sina client as type 0, the ewan client as type 5.
        QMap<int, GameClient> clients;
        clients.insert(0, GameClient{0, QStringLiteral("sina"), 0, QStringLiteral("com.hcg.cok.cn1"),
                                     QStringLiteral("com.hcg.cok.cn1/") + kActivityClass});
        clients.insert(5, GameClient{5, QStringLiteral("ewan"), 0, QStringLiteral("com.hcg.cok.ewan"),
                                     QStringLiteral("com.hcg.cok.ewan/") + kActivityClass});
        Engine::setGameClients(clients);
        dataDir = MirrorDisks::installation().dataDir;
        android = MirrorDisks::androidFolder(dataDir);
        box.buildGameAccts();
        box.setValue(QStringLiteral("TotalVliadAcctNum"), 3, false);
    }
    void TearDown() override
    {
        world.clear();
        Engine::setGameClients({});
    }

    QString folder(const QString &name) const { return android + QLatin1Char('/') + name; }

    // The initial data disk with a nested folder, a hidden file and links inside and out of it.
    void fillInitialDisks()
    {
        ASSERT_TRUE(writeFile(folder(QStringLiteral("Data.sparsefs/data/app/base.apk")), "apk bytes"));
        ASSERT_TRUE(writeFile(folder(QStringLiteral("Data.sparsefs/.hidden")), "hidden"));
        ASSERT_TRUE(QFile::link(QStringLiteral("data/app"), folder(QStringLiteral("Data.sparsefs/current"))));
        ASSERT_TRUE(
            QFile::link(QStringLiteral("/nowhere/at/all"), folder(QStringLiteral("Data.sparsefs/dangling"))));
        ASSERT_TRUE(writeFile(folder(QStringLiteral("SDCard.sparsefs/DCIM/.nomedia")), ""));
    }
    // A mirror pair whose content says which one it is.
    void makeMirror(int n)
    {
        ASSERT_TRUE(writeFile(folder(QStringLiteral("Data%1.sparsefs/Root.fs").arg(n)),
                              "old data " + QByteArray::number(n)));
        ASSERT_TRUE(writeFile(folder(QStringLiteral("SDCard%1.sparsefs/Root.fs").arg(n)),
                              "old card " + QByteArray::number(n)));
    }

    CopyRun runCopier(const QList<int> &mirrors, bool recreateExisting)
    {
        QCopyer copier;
        copier.mirrors = mirrors;
        copier.recreateExisting = recreateExisting;
        QSignalSpy progress(&copier, &QCopyer::progress);
        QSignalSpy log(&copier, &QCopyer::mirrorLog);
        copier.start();
        EXPECT_TRUE(copier.wait(60000));
        CopyRun run;
        for (const QList<QVariant> &signal : progress)
            run.progress << signal.at(0).toInt();
        for (const QList<QVariant> &signal : log)
            run.log << signal.at(0).toString();
        return run;
    }

    QStringList takeToolStarts() { return m_toolStarts.take(); }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    SimulatedWorld &world = SimulatedWorld::instance();
    Properties box{0};
    QString dataDir;
    QString android;

private:
    ToolStarts m_toolStarts;
};
} // namespace

// Create all with accounts 1 and 3 mirrored already, then switch to mirror 2 as the window does
// when the copy has ended, and to a mirror without an account and the initial pair.
TEST_F(MirrorDisksTest, CreatesTheMissingMirrorsAndSwitchesBlueStacksToThem)
{
    fillInitialDisks();
    makeMirror(1);
    makeMirror(3);
    const QString installedData = diskPath(kDataDiskKey);
    const QString installedCard = diskPath(kCardDiskKey);
    ASSERT_EQ(installedData, folder(QStringLiteral("Data.sparsefs")));

    const CopyRun run = runCopier({1, 2, 3}, false);
    EXPECT_EQ(run.progress, (QList<int>{QCopyer::Started, QCopyer::Finished}));
    EXPECT_EQ(run.log, (QStringList{"start create mirror,please wait patiently", "exist mirror 1,skip create",
                                    "creating mirror 2,force stop will occur error!", "mirror 2 created!",
                                    "exist mirror 3,skip create"}));
    EXPECT_EQ(takeToolStarts(), QStringList{"HD-Quit()"});
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data2.sparsefs"))),
              treeOf(folder(QStringLiteral("Data.sparsefs"))));
    EXPECT_EQ(treeOf(folder(QStringLiteral("SDCard2.sparsefs"))),
              treeOf(folder(QStringLiteral("SDCard.sparsefs"))));
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data2.sparsefs"))).value(QStringLiteral("current")),
              QByteArray("link data/app"));
    EXPECT_TRUE(treeOf(folder(QStringLiteral("Data2.sparsefs"))).contains(QStringLiteral(".hidden")));
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data1.sparsefs"))).value(QStringLiteral("Root.fs")),
              QByteArray("old data 1"));
    EXPECT_EQ(MirrorDisks::countMirrors(), 3);
    box.updateMirror(-1);
    const QList<GameAcct *> accounts = box.gameAccts();
    EXPECT_TRUE(accounts.at(1)->mirrorFlag());
    EXPECT_TRUE(accounts.at(2)->mirrorFlag());
    EXPECT_FALSE(accounts.at(3)->mirrorFlag());

    // Mirror 2 is account 1's, which plays the ewan client.
    box.setAcctValue(1, QStringLiteral("GameClientType"), 5);
    MirrorDisks disks;
    ASSERT_EQ(disks.startMirror(2, &box), MirrorDisks::Done) << qPrintable(disks.errorText());
    EXPECT_EQ(takeToolStarts(),
              (QStringList{"HD-Quit()", "HD-RunApp(-p, com.hcg.cok.ewan, -a, " + kActivityClass + ")"}));
    EXPECT_EQ(diskPath(kDataDiskKey), folder(QStringLiteral("Data2.sparsefs")));
    EXPECT_EQ(diskPath(kCardDiskKey), folder(QStringLiteral("SDCard2.sparsefs")));
    clock.advance(20000);
    const auto running = world.findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"));
    ASSERT_TRUE(running && running->booted);
    EXPECT_EQ(running->device->runningPackage(), QStringLiteral("com.hcg.cok.ewan"));

    // Mirror 5 is the fifth slot's, beyond the three accounts in use: still that account's game.
    makeMirror(5);
    ASSERT_EQ(disks.startMirror(5, &box), MirrorDisks::Done);
    EXPECT_EQ(takeToolStarts(),
              (QStringList{"HD-Quit()", "HD-RunApp(-p, com.hcg.cok.cn1, -a, " + kActivityClass + ")"}));
    EXPECT_EQ(diskPath(kDataDiskKey), folder(QStringLiteral("Data5.sparsefs")));
    // A mirror past the slots belongs to no account: BlueStacks starts without a game.
    const int pastSlots = int(box.gameAccts().size()) + 1;
    makeMirror(pastSlots);
    ASSERT_EQ(disks.startMirror(pastSlots, &box), MirrorDisks::Done);
    EXPECT_EQ(takeToolStarts(), (QStringList{"HD-Quit()", "HD-StartLauncher(Android)"}));
    // Without a box there are no accounts either.
    ASSERT_EQ(disks.startMirror(1, nullptr), MirrorDisks::Done);
    EXPECT_EQ(takeToolStarts(), (QStringList{"HD-Quit()", "HD-StartLauncher(Android)"}));
    ASSERT_EQ(disks.startMirror(0, &box), MirrorDisks::Done);
    EXPECT_EQ(takeToolStarts(), (QStringList{"HD-Quit()", "HD-StartLauncher(Android)"}));
    EXPECT_EQ(diskPath(kDataDiskKey), installedData);
    EXPECT_EQ(diskPath(kCardDiskKey), installedCard);

    // A mirror that is not there is not switched to.
    EXPECT_EQ(disks.startMirror(4, &box), MirrorDisks::NoSuchMirror);
    EXPECT_TRUE(takeToolStarts().isEmpty());
    EXPECT_EQ(diskPath(kDataDiskKey), installedData);

    // The tools ran on the clock, in order.
    const QList<SimulatedWorld::ToolStart> starts = world.toolStarts();
    for (int i = 1; i < starts.size(); ++i)
        EXPECT_LE(starts.at(i - 1).msecs, starts.at(i).msecs);
    EXPECT_GE(starts.last().msecs - starts.first().msecs, 20000);
}

// Only the mirror of the missing half is copied again; the old half goes after the copy.
TEST_F(MirrorDisksTest, AHalfMirrorIsReplacedAndRecreateCopiesAgain)
{
    fillInitialDisks();
    ASSERT_TRUE(writeFile(folder(QStringLiteral("Data2.sparsefs/Root.fs")), "half"));
    CopyRun run = runCopier({2}, false);
    EXPECT_EQ(run.log.mid(1), (QStringList{"creating mirror 2,force stop will occur error!",
                                           "delete old data 2", "mirror 2 created!"}));
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data2.sparsefs"))),
              treeOf(folder(QStringLiteral("Data.sparsefs"))));

    makeMirror(3);
    run = runCopier({3}, true);
    EXPECT_EQ(run.progress, (QList<int>{QCopyer::Started, QCopyer::Finished}));
    EXPECT_TRUE(run.log.contains(QStringLiteral("delete old data 3")));
    EXPECT_EQ(treeOf(folder(QStringLiteral("SDCard3.sparsefs"))),
              treeOf(folder(QStringLiteral("SDCard.sparsefs"))));
    // Nothing of the copies stays under another name.
    EXPECT_EQ(QDir(android).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Data.sparsefs", "Data2.sparsefs", "Data3.sparsefs", "SDCard.sparsefs",
                           "SDCard2.sparsefs", "SDCard3.sparsefs"}));
}

// A pipe would block the copy for ever; it fails it instead, and a failed copy is no mirror.
TEST_F(MirrorDisksTest, ACopyThatFailsLeavesNoMirrorAndKeepsTheOldPair)
{
    fillInitialDisks();
    const QString pipe = folder(QStringLiteral("SDCard.sparsefs/DCIM/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A copy cut short by an earlier end of the program.
    ASSERT_TRUE(writeFile(folder(QStringLiteral("Data7.partial/Root.fs")), "cut short"));

    CopyRun run = runCopier({2, 3}, false);
    EXPECT_EQ(run.progress, (QList<int>{QCopyer::Started, QCopyer::Failed}));
    EXPECT_EQ(run.log, (QStringList{"start create mirror,please wait patiently",
                                    "creating mirror 2,force stop will occur error!",
                                    "creating mirror 2 failed: " + pipe + " is a pipe, socket or device"}));
    EXPECT_EQ(QDir(android).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Data.sparsefs", "SDCard.sparsefs"}));
    EXPECT_EQ(MirrorDisks::countMirrors(), 0);
    EXPECT_EQ(takeToolStarts(), QStringList{"HD-Quit()"});

    makeMirror(2);
    const QMap<QString, QByteArray> oldData = treeOf(folder(QStringLiteral("Data2.sparsefs")));
    run = runCopier({2}, true);
    EXPECT_EQ(run.progress, (QList<int>{QCopyer::Started, QCopyer::Failed}));
    EXPECT_FALSE(run.log.contains(QStringLiteral("delete old data 2")));
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data2.sparsefs"))), oldData);
    EXPECT_TRUE(MirrorDisks::mirrorFilesExist(2));
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("Data2.partial"))));
}

// Removing a mirror removes what is in it, never what its links point to, and nothing above it.
TEST_F(MirrorDisksTest, RemovalsTakeTheFolderOnlyAndNeverFollowLinks)
{
    const QString outside = root.path(QStringLiteral("outside"));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    ASSERT_TRUE(writeFile(folder(QStringLiteral("Data.sparsefs/Root.fs")), "new data"));
    makeMirror(2);
    ASSERT_TRUE(QFile::link(outside, folder(QStringLiteral("Data2.sparsefs/shared"))));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/keep.txt"), folder(QStringLiteral("SDCard2.sparsefs/keep"))));

    const CopyRun run = runCopier({2}, true);
    EXPECT_EQ(run.progress.last(), QCopyer::Finished);
    EXPECT_EQ(treeOf(outside), (QMap<QString, QByteArray>{{"keep.txt", "keep"}}));
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data2.sparsefs"))).value(QStringLiteral("Root.fs")),
              QByteArray("new data"));

    // A mirror folder that is itself a link, a nested tree, and a folder that was the last one left.
    ASSERT_TRUE(QFile::link(outside, folder(QStringLiteral("Data9.sparsefs"))));
    const QString nested = root.path(QStringLiteral("parent/only/child"));
    ASSERT_TRUE(writeFile(nested + QStringLiteral("/a/.b/c"), "c"));
    ASSERT_TRUE(QFile::link(outside, nested + QStringLiteral("/a/out")));
    const struct
    {
        QString path;
        bool removed;
    } cases[] = {
        {folder(QStringLiteral("Data9.sparsefs")), true},
        {nested, true},
        {folder(QStringLiteral("missing")), true},
        {QString(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MirrorDisks::removeDirRecursive(c.path), c.removed) << qPrintable(c.path);
        EXPECT_FALSE(QFileInfo(c.path).isSymLink() || QFileInfo::exists(c.path)) << qPrintable(c.path);
    }
    EXPECT_TRUE(QFileInfo(root.path(QStringLiteral("parent/only"))).isDir());
    EXPECT_EQ(treeOf(outside), (QMap<QString, QByteArray>{{"keep.txt", "keep"}}));
}

// Without a usable installation no mirror action makes, removes or starts anything.
TEST_F(MirrorDisksTest, AnUnusableInstallationIsRefusedBeforeAnythingHappens)
{
    fillInitialDisks();
    makeMirror(1);
    const QString userFiles = dataDir + QStringLiteral("UserData/InputMapper/UserFiles");
    ASSERT_TRUE(writeFile(userFiles + QStringLiteral("/com.hcg.cok.cn1.cfg"), "user mapping"));
    // A relative "DataDir" would be taken from the folder the program runs in.
    const QString current = root.path(QStringLiteral("current"));
    ASSERT_TRUE(writeFile(current + QStringLiteral("/BlueStacksData/Android/Data.sparsefs/Root.fs"), "data"));
    ASSERT_TRUE(
        writeFile(current + QStringLiteral("/BlueStacksData/Android/SDCard.sparsefs/Root.fs"), "card"));
    ASSERT_TRUE(
        writeFile(current + QStringLiteral("/BlueStacksData/UserData/InputMapper/UserFiles/a.cfg"), "a"));
    const QMap<QString, QByteArray> currentBefore = treeOf(current);
    const CurrentFolder inCurrent(current);
    const QString pathBefore = diskPath(kDataDiskKey);
    const struct
    {
        const char *value;
        QString text;
        MirrorDisks::Status status;
    } cases[] = {
        {"Version", QString(), MirrorDisks::NotInstalled},
        {"InstallDir", QString(), MirrorDisks::NotInstalled},
        {"DataDir", QString(), MirrorDisks::DataDirUnusable},
        {"DataDir", QStringLiteral("/"), MirrorDisks::DataDirUnusable},
        {"DataDir", QStringLiteral("/tmp/.."), MirrorDisks::DataDirUnusable},
        {"DataDir", QStringLiteral("BlueStacksData/"), MirrorDisks::DataDirUnusable},
        {"DataDir", dataDir + QStringLiteral("missing/"), MirrorDisks::DataDirUnusable},
    };
    for (const auto &c : cases) {
        const QString name = QLatin1String(c.value);
        const QString kept = readRegistryValue(kHklm, kInstallKey, name);
        ASSERT_TRUE(writeRegistryValue(kHklm, kInstallKey, name, c.text));

        const CopyRun run = runCopier({1, 2}, true);
        EXPECT_EQ(run.progress, (QList<int>{QCopyer::Started, QCopyer::Failed}))
            << c.value << " " << qPrintable(c.text);
        EXPECT_EQ(run.log.size(), 2) << c.value;
        MirrorDisks disks;
        EXPECT_EQ(disks.startMirror(1, &box), c.status) << c.value << " " << qPrintable(c.text);
        EXPECT_FALSE(disks.errorText().isEmpty());
        EXPECT_EQ(disks.repairKeyMappings(), c.status) << c.value;
        EXPECT_EQ(MirrorDisks::countMirrors(), 0);
        EXPECT_FALSE(MirrorDisks::mirrorFilesExist(1));
        EXPECT_TRUE(takeToolStarts().isEmpty()) << c.value;
        ASSERT_TRUE(writeRegistryValue(kHklm, kInstallKey, name, kept));
    }
    EXPECT_EQ(diskPath(kDataDiskKey), pathBefore);
    EXPECT_EQ(treeOf(folder(QStringLiteral("Data1.sparsefs"))).value(QStringLiteral("Root.fs")),
              QByteArray("old data 1"));
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("Data2.sparsefs"))));
    EXPECT_TRUE(QFileInfo(userFiles).isDir());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Android")));
    EXPECT_EQ(treeOf(current), currentBefore);
}

// The switch checks the client's names before it writes or starts anything, and a setting that
// cannot be written leaves BlueStacks on the disks it had.
TEST_F(MirrorDisksTest, ABadClientOrAFailedSettingWriteStartsNothing)
{
    makeMirror(1);
    makeMirror(2);
    const QString data = diskPath(kDataDiskKey);
    const QString card = diskPath(kCardDiskKey);
    MirrorDisks disks;
    const struct
    {
        const char *package;
        const char *activity;
    } badClients[] = {
        {"com.x;reboot", "com.x;reboot/.Main"},
        {"com.hcg.cok.cn1", "com.hcg.cok.cn1/.Main -e x"},
        {"com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {"", ""},
    };
    for (const auto &c : badClients) {
        QMap<int, GameClient> clients;
        clients.insert(
            0, GameClient{0, QStringLiteral("bad"), 0, QLatin1String(c.package), QLatin1String(c.activity)});
        Engine::setGameClients(clients);
        EXPECT_EQ(disks.startMirror(1, &box), MirrorDisks::ClientRefused) << c.activity;
        EXPECT_EQ(diskPath(kDataDiskKey), data);
        EXPECT_TRUE(takeToolStarts().isEmpty()) << c.activity;
    }
    // An account whose client type has no client at all.
    box.setAcctValue(0, QStringLiteral("GameClientType"), 3);
    EXPECT_EQ(disks.startMirror(1, &box), MirrorDisks::ClientRefused);
    EXPECT_TRUE(takeToolStarts().isEmpty());

    // The SD card's setting fails after the data disk's was written; then the data disk's fails.
    for (int failing = 1; failing <= 2; ++failing) {
        int writes = 0;
        disks.setRegistryWriter(
            [&](const QString &root, const QString &key, const QString &name, const QVariant &value) {
                return ++writes != failing && writeRegistryValue(root, key, name, value);
            });
        EXPECT_EQ(disks.startMirror(2, nullptr), MirrorDisks::SettingsNotWritten) << failing;
        EXPECT_EQ(diskPath(kDataDiskKey), data) << failing;
        EXPECT_EQ(diskPath(kCardDiskKey), card) << failing;
        EXPECT_TRUE(takeToolStarts().isEmpty()) << failing;
    }
}

// The repair removes the user key-mapping folder and nothing else, and says so only when it is gone.
TEST_F(MirrorDisksTest, RepairRemovesTheUserKeyMappingsOnly)
{
    const QString inputMapper = dataDir + QStringLiteral("UserData/InputMapper");
    ASSERT_TRUE(writeFile(inputMapper + QStringLiteral("/UserFiles/com.hcg.cok.cn1.cfg"), "user mapping"));
    ASSERT_TRUE(writeFile(inputMapper + QStringLiteral("/UserFiles/.state"), "state"));
    const QMap<QString, QByteArray> shipped = treeOf(inputMapper);
    MirrorDisks disks;

    {
        ProtectedFolder locked(inputMapper + QStringLiteral("/UserFiles"));
        if (locked.isProtected()) {
            EXPECT_EQ(disks.repairKeyMappings(), MirrorDisks::NotRemoved);
            EXPECT_TRUE(disks.errorText().contains(QStringLiteral("UserFiles")));
            takeToolStarts();
        }
    }
    EXPECT_EQ(disks.repairKeyMappings(), MirrorDisks::Done);
    EXPECT_EQ(takeToolStarts(), QStringList{"HD-Quit()"});
    QMap<QString, QByteArray> left = shipped;
    for (const QString &name : shipped.keys())
        if (name.startsWith(QLatin1String("UserFiles")))
            left.remove(name);
    EXPECT_EQ(treeOf(inputMapper), left);
    EXPECT_TRUE(left.contains(QStringLiteral("com.hcg.cok.cn1.cfg")));
    // Nothing to remove is no failure.
    EXPECT_EQ(disks.repairKeyMappings(), MirrorDisks::Done);
}
