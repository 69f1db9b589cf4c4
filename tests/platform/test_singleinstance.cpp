#include "platform/singleinstance.h"
#include "support/tempdataroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString kName = QStringLiteral("{24573275-E1E5-4CFA-A59F-2130E6F02D27}");
using Result = SingleInstance::Result;

// Another process holding the lock file with flock, the way a running instance does; ended with
// SIGKILL, as a crash ends it.
class OtherHolder
{
public:
    explicit OtherHolder(const QString &lockPath)
    {
        // One process: the shell opens the file, locks it and becomes the sleep that holds it.
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("exec 9>\"$0\" && flock -n 9 && echo held && exec sleep 60"),
                         lockPath});
        m_started = m_process.waitForReadyRead(10000) && m_process.readAll().startsWith("held");
    }
    ~OtherHolder() { kill(); }
    bool holds() const { return m_started; }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_started = false;
};
} // namespace

TEST(SingleInstance, OneHolderPerNameAndDataRoot)
{
    TempDataRoot root;
    auto first = std::make_unique<SingleInstance>(kName);
    EXPECT_EQ(first->lockPath(), root.dataRoot() + "Corvid/" + kName + ".lock");
    EXPECT_EQ(first->acquire(), Result::Acquired);
    EXPECT_EQ(first->acquire(), Result::Acquired);
    EXPECT_TRUE(QFileInfo(first->lockPath()).isFile());

    SingleInstance second(kName);
    EXPECT_EQ(second.acquire(), Result::HeldElsewhere);
    EXPECT_FALSE(second.isHeld());
    SingleInstance otherName(QStringLiteral("other"));
    EXPECT_EQ(otherName.acquire(), Result::Acquired);

    {
        TempDataRoot otherRoot;
        SingleInstance elsewhere(kName);
        EXPECT_EQ(elsewhere.acquire(), Result::Acquired);
    }

    first.reset();
    EXPECT_EQ(second.acquire(), Result::Acquired);
}

TEST(SingleInstance, AnotherProcessHoldsItUntilItIsKilled)
{
    TempDataRoot root;
    SingleInstance probe(kName);
    QDir().mkpath(root.dataRoot() + "Corvid");
    OtherHolder other(probe.lockPath());
    ASSERT_TRUE(other.holds());
    EXPECT_EQ(probe.acquire(), Result::HeldElsewhere);
    other.kill();
    EXPECT_EQ(probe.acquire(), Result::Acquired);
}

// The adb server the program starts outlives it; had it inherited the lock, no instance could
// start again while it runs.
TEST(SingleInstance, AProgramStartedByTheHolderDoesNotKeepTheLock)
{
    TempDataRoot root;
    auto holder = std::make_unique<SingleInstance>(kName);
    ASSERT_EQ(holder->acquire(), Result::Acquired);
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted(10000));

    holder.reset();
    SingleInstance next(kName);
    EXPECT_EQ(next.acquire(), Result::Acquired);
    EXPECT_EQ(child.state(), QProcess::Running);
    child.kill();
    child.waitForFinished(10000);
}

TEST(SingleInstance, AnUnusableDataRootFailsWithoutClaimingAnotherInstance)
{
    TempDataRoot root;
    QFile blocker(root.dataRoot() + "Corvid");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    SingleInstance instance(kName);
    EXPECT_EQ(instance.acquire(), Result::Failed);
    EXPECT_FALSE(instance.isHeld());
}
