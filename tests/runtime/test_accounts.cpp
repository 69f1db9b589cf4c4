#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "core/systemtools.h"
#include "platform/registry.h"
#include "runtime/boxscreen.h"
#include "runtime/mirrordisks.h"
#include "support/protectedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

TEST(LoginWait, MinutesAreCutToHundredthsInIntegers)
{
    const struct
    {
        int seconds;
        const char *minutes;
    } cases[] = {
        {69, "1.15"}, // a floating cut gives 1.14
        {120, "2"},   {90, "1.5"}, {31, "0.51"}, {125, "2.08"}, {0, "0"}, {59, "0.98"}, {6006, "100.1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GameBoxContent::minutesText(c.seconds), QLatin1String(c.minutes)) << c.seconds;
    EXPECT_EQ(GameBoxContent::loginWaitText(120), QStringLiteral("wait 2 minutes then login"));
}

namespace {
const QString kTakingPart = QStringLiteral("TotalVliadAcctNum");

// Lets the account wait that many seconds before it may log in again.
void setLoginWait(GameAcct *acct, int seconds)
{
    acct->setRankSlot(0, RankSlot(seconds > 0 ? int(QTool::currentSecs()) + seconds : -1, 0, 0, 3));
    acct->updateTimeMarkers();
}
} // namespace

class NextAccount : public BoxScreenTest
{
protected:
    void SetUp() override
    {
        BoxScreenTest::SetUp();
        // The login adapter's part: the chosen account comes into the game.
        QObject::connect(&content, &GameBoxContent::changeNextAcctAdapter, [this] {
            ++handedOver;
            content.properties()->setCurrentAcctIndex(content.nextAcct()->index());
            return 1;
        });
    }
    // Marks the first switch of the run as done.
    void afterFirstSwitch() { content.properties()->setRunValue(QStringLiteral("FirstChangedAcct"), true); }
    int handedOver = 0;
};

TEST_F(NextAccount, TheChoiceRotatesToTheAccountThatMayLogInFirst)
{
    setAccounts(QStringLiteral("a|1||b|2||c|3"));
    Properties *properties = content.properties();
    const struct
    {
        const char *name;
        int takingPart;
        int current;
        int waits[3];
        bool firstSwitch;
        int chosen; // -1: none
    } cases[] = {
        {"only the account in the game takes part", 1, 0, {0, 0, 0}, false, -1},
        {"only one takes part, another is in the game", 1, 2, {0, 0, 0}, false, 0},
        {"the first switch goes to the first account", 3, 2, {500, 0, 0}, true, 0},
        {"next in turn", 3, 0, {0, 0, 0}, false, 1},
        {"waits 0, 300, 0 from account 1", 3, 1, {0, 300, 0}, false, 2},
        {"the one waiting least", 3, 0, {900, 200, 100}, false, 2},
        {"the current one when it may log in first", 3, 0, {0, 200, 100}, false, 0},
        {"equal waits keep the turn", 3, 2, {60, 60, 60}, false, 0},
        {"the current one last", 3, 0, {900, 900, 900}, false, 1},
        {"beyond those taking part", 2, 1, {0, 0, 0}, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        properties->setRunValue(QStringLiteral("FirstChangedAcct"),
                                c.firstSwitch ? QVariant() : QVariant(true));
        setSetting(kTakingPart, c.takingPart);
        properties->setCurrentAcctIndex(c.current);
        for (int i = 0; i < 3; ++i)
            setLoginWait(account(i), c.waits[i]);
        GameAcct *chosen = content.chooseNextLoginAcct();
        EXPECT_EQ(chosen ? chosen->index() : -1, c.chosen);
        EXPECT_TRUE(properties->runBool(QStringLiteral("FirstChangedAcct")) || c.chosen == -1);
    }
}

TEST_F(NextAccount, ALoginAgainPicksTheCurrentAccountOnce)
{
    setAccounts(QStringLiteral("a|1||b|2"));
    setSetting(kTakingPart, 2);
    afterFirstSwitch();
    content.properties()->setCurrentAcctIndex(1);
    content.properties()->setRunValue(QStringLiteral("loginGameAcctAgain"), true);
    EXPECT_EQ(content.chooseNextLoginAcct(), account(1));
    EXPECT_FALSE(content.properties()->runBool(QStringLiteral("loginGameAcctAgain")));
    EXPECT_EQ(content.chooseNextLoginAcct(), account(0));
}

TEST_F(NextAccount, WithNoAccountLeftTheSwitchIsDone)
{
    // The only account taking part is the one in the game, even at the run's first switch.
    setAccounts(QStringLiteral("a|1||b|2"));
    content.properties()->setChangeAcctFlag(ChangeAcctSwitching);
    EXPECT_EQ(content.changeToNextAcct(), 0);
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(content.nextAcct(), nullptr);
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctDone);

    // Two take part: the first switch of the run goes to the first account.
    setSetting(kTakingPart, 2);
    content.properties()->setChangeAcctFlag(ChangeAcctSwitching);
    EXPECT_EQ(content.changeToNextAcct(), 1);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(content.nextAcct(), account(0));
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctSwitching);

    // No taking part at all: nothing to choose from, and no division by the count.
    setSetting(kTakingPart, 0);
    afterFirstSwitch();
    EXPECT_EQ(content.chooseNextMirrorAcct(), nullptr);
}

TEST_F(NextAccount, IncompleteAccountsAreSkippedReportedOnceAndTheListStaysAsTyped)
{
    const QString list = QStringLiteral("a|1||b||c|3||  |9");
    setAccounts(list);
    setSetting(kTakingPart, 4);
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(content.changeToNextAcct(), 1);
        names << content.currentAcct()->name();
    }
    EXPECT_EQ(names, QStringList({"a", "c", "a", "c", "a"}));
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("acct 2 has no name or password"),
                                       QStringLiteral("acct 4 has no name or password")}));
    EXPECT_EQ(content.properties()->stringValue(QStringLiteral("GameAccts")), list);
    for (const SettingItem &item : content.properties()->pendingItems())
        EXPECT_NE(item.key(), QStringLiteral("GameAccts"));
}

// The user blanks the first line of the account list while the program runs, or starts it with
// that list: the slot is empty in the box at once, and no switch takes it, the run's first one
// neither. An account with only one half of its login data is never typed either, nor one the user
// left out of those taking part.
TEST_F(NextAccount, AnEmptiedOrIncompleteSlotIsNeverSwitchedTo)
{
    const struct
    {
        const char *name;
        const char *list;
        bool editedWhileRunning;
        int takingPart;
        QStringList turns;
    } cases[] = {
        {"the first line blanked in the editor", " ||b|2||c|3", true, 3, {"b", "c", "b", "c"}},
        {"a start with the first line blank", " ||b|2||c|3", false, 3, {"b", "c", "b", "c"}},
        {"the first account without its password", "a||b|2", false, 3, {"b", "b", "b", "b"}},
        {"no account with its login data", " || ", false, 3, {}},
        {"none of the two taking part with its login data", " || ||c|3", false, 2, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setAccounts(QStringLiteral("a|1||b|2||c|3"));
        if (c.editedWhileRunning) {
            setSetting(QStringLiteral("GameAccts"), QLatin1String(c.list));
            content.properties()->updateGameAccts(-1);
        } else {
            setAccounts(QLatin1String(c.list));
        }
        content.properties()->setRunValue(QStringLiteral("FirstChangedAcct"), QVariant());
        content.properties()->setCurrentAcctIndex(0);
        setSetting(kTakingPart, c.takingPart);
        EXPECT_TRUE(account(0)->password().isEmpty());

        QStringList turns;
        for (int i = 0; i < 4; ++i) {
            GameAcct *next = content.chooseNextLoginAcct();
            if (!next)
                break;
            turns << next->name();
            content.properties()->setCurrentAcctIndex(next->index());
        }
        EXPECT_EQ(turns, c.turns);
    }
}

namespace {
const QString kMachine = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kDisk1 = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1");
const QString kDisk2 = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2");
} // namespace

// BlueStacks with its data folder and an account's own copy of its two disks.
class MirrorSwitch : public NextAccount
{
protected:
    void SetUp() override
    {
        NextAccount::SetUp();
        dataDir = root.dataRoot() + QStringLiteral("BlueStacksData");
        ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("/Android/Data2.sparsefs")));
        // A disk may be a file as well as a folder.
        QFile sdCard(dataDir + QStringLiteral("/Android/SDCard2.sparsefs"));
        ASSERT_TRUE(sdCard.open(QIODevice::WriteOnly));
        sdCard.close();
        ASSERT_TRUE(writeRegistryValue(kMachine, QStringLiteral("SOFTWARE\\BlueStacks"),
                                       QStringLiteral("DataDir"), dataDir));
        ASSERT_TRUE(writeRegistryValue(kMachine, kDisk1, QStringLiteral("Path"), QStringLiteral("own data")));
        ASSERT_TRUE(
            writeRegistryValue(kMachine, kDisk2, QStringLiteral("Path"), QStringLiteral("own sd card")));
        setAccounts(QStringLiteral("a|1||b|2"));
        account(0)->setMirrorFlag(false); // only account 2 may be switched to
        setSetting(kTakingPart, 2);
        afterFirstSwitch();
        content.setNextAcct(account(1)); // a login choice made earlier
        content.properties()->setChangeAcctFlag(ChangeAcctSwitching);
        QObject::connect(&content, &GameBoxContent::operation,
                         [this](int, int, int code) { operations << code; });
    }
    QString disk(int which) const
    {
        return readRegistryValue(kMachine, which == 1 ? kDisk1 : kDisk2, QStringLiteral("Path"));
    }

    QString dataDir;
    QList<int> operations;
};

TEST_F(MirrorSwitch, TheDisksPointAtTheAccountsCopyAndTheEmulatorRestartsAfterTheLoginWait)
{
    ASSERT_TRUE(account(1)->mirrorFlag());
    setLoginWait(account(1), 90);
    EXPECT_EQ(content.changeToNextMirror(), 1);
    EXPECT_EQ(disk(1), dataDir + QStringLiteral("/Android/Data2.sparsefs"));
    EXPECT_EQ(disk(2), dataDir + QStringLiteral("/Android/SDCard2.sparsefs"));
    EXPECT_EQ(content.properties()->currentAcctIndex(), 1);
    EXPECT_EQ(operations, QList<int>({57, 55}));
    EXPECT_EQ(slept(), 120'000);
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("change next mirror 2"),
                                       QStringLiteral("wait 2 minutes then login")}));
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctDone);
    EXPECT_EQ(content.nextAcct(), nullptr);
    EXPECT_EQ(handedOver, 0);
}

TEST_F(MirrorSwitch, AStopDuringTheLoginWaitEndsItWithoutARestart)
{
    setLoginWait(account(1), 90);
    clock.callAt(clock.msecsSinceEpoch() + 30'000, [this] { content.setStopRequested(); });
    EXPECT_EQ(content.changeToNextMirror(), 0);
    EXPECT_EQ(operations, QList<int>({57}));
    EXPECT_EQ(slept(), 30'000);
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctSwitching);
}

TEST_F(MirrorSwitch, AnAccountWithoutItsDisksIsMarkedInvalid)
{
    ASSERT_TRUE(QDir(dataDir + QStringLiteral("/Android/Data2.sparsefs")).removeRecursively());
    EXPECT_EQ(content.changeToNextMirror(), 2);
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("acct 2 mirror error,set the acct invalid!")}));
    EXPECT_EQ(account(1)->state(), int(GameAcct::Invalid));
    EXPECT_FALSE(account(1)->mirrorFlag());
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctSwitching);
    EXPECT_EQ(disk(1), QStringLiteral("own data"));
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_EQ(content.properties()->currentAcctIndex(), 0);
}

// A disk setting that cannot be written is no switch: the emulator is not restarted, the account
// not made current, and the key is named.
TEST_F(MirrorSwitch, AFailedRegistryWriteSwitchesNothing)
{
    ProtectedFolder locked(QFileInfo(Registry::storePath()).absolutePath());
    if (!locked.isProtected())
        GTEST_SKIP() << "the registry's folder cannot be protected here";
    EXPECT_EQ(content.changeToNextMirror(), 2);
    EXPECT_EQ(disk(1), QStringLiteral("own data"));
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("can not write the registry key ") + kDisk1}));
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_EQ(slept(), 0);
    EXPECT_EQ(content.properties()->currentAcctIndex(), 0);
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctSwitching);
    EXPECT_TRUE(account(1)->mirrorFlag());
}

TEST(MirrorDisks, BothPathsOrNoneAreWritten)
{
    const QStringList keys = MirrorDisks::diskKeys();
    const QStringList paths = {QStringLiteral("/d/Data2.sparsefs"), QStringLiteral("/d/SDCard2.sparsefs")};
    const QStringList previous = {QStringLiteral("own data"), QStringLiteral("own sd card")};
    for (int failing = -1; failing < 2; ++failing) {
        QMap<QString, QString> store = {{keys.at(0), previous.at(0)}, {keys.at(1), previous.at(1)}};
        const QString failed =
            MirrorDisks::setPaths(keys, paths, previous, [&](const QString &key, const QString &path) {
                if (key == keys.value(failing))
                    return false;
                store[key] = path;
                return true;
            });
        EXPECT_EQ(failed, keys.value(failing)) << failing;
        const QStringList expected = failing < 0 ? paths : previous;
        EXPECT_EQ(store.value(keys.at(0)), expected.at(0)) << failing;
        EXPECT_EQ(store.value(keys.at(1)), expected.at(1)) << failing;
    }
}

TEST_F(MirrorSwitch, WithNoMirrorLeftTheSwitchIsDone)
{
    account(1)->setMirrorFlag(false);
    EXPECT_EQ(content.changeToNextMirror(), 0);
    EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctDone);
    EXPECT_EQ(content.nextAcct(), nullptr);
    EXPECT_EQ(disk(1), QStringLiteral("own data"));
}

TEST_F(NextAccount, ALoggedOutAccountIsLoggedInAgainOnlyWhenItsClientAndLoginDataAllow)
{
    const struct
    {
        const char *name;
        const char *accounts;
        int clientType;
        int result;
        const char *line;
    } cases[] = {
        {"sina with login data", "a|1", 0, 1, "acct invalid ,login again"},
        {"another client", "a|1", 5, 0,
         "current acct 1 status is invalid,need login again,but the game type is not sina,can not auto "
         "change "
         "acct"},
        {"no password", "a", 0, 0,
         "current acct 1 status is invalid,need login again,but the username or password is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setAccounts(QLatin1String(c.accounts));
        account(0)->setMirrorFlag(true);
        account(0)->setSetting(QStringLiteral("GameClientType"), c.clientType);
        content.properties()->setChangeAcctFlag(ChangeAcctDone);
        content.properties()->setRunValue(QStringLiteral("loginGameAcctAgain"), false);
        const int lines = logLines().size();
        EXPECT_EQ(content.loginAgain(), c.result);
        EXPECT_EQ(logLines().mid(lines), QStringList({QLatin1String(c.line)}));
        EXPECT_EQ(content.properties()->changeAcctFlag(), ChangeAcctWanted);
        EXPECT_EQ(content.properties()->runBool(QStringLiteral("loginGameAcctAgain")), c.result == 1);
        EXPECT_EQ(account(0)->mirrorFlag(), c.result == 1); // the mirror switch passes it over
    }
}
