#include "soak/soakmode.h"

#include "core/logger.h"
#include "core/properties.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "soak/soakrecord.h"

namespace {
// A box setting and an account setting no part of a cycle reads: the cycle's number lands in the
// file, where the run's end looks for the last one queued.
const QString kBoxSetting = QStringLiteral("LastMaxFindFieldNum");
const QString kAccountSetting = QStringLiteral("PrevAutoSignDate");
} // namespace

SoakMode::SoakMode(GameBoxContent *content, QObject *parent, SoakRecord *record)
    : WorkMode(content, parent), m_record(record)
{}

WorkModeFactory::Maker SoakMode::maker(SoakRecord *record)
{
    return [record](GameBoxContent *content, QObject *parent) {
        return new SoakMode(content, parent, record);
    };
}

int SoakMode::doWork()
{
    GameBoxContent *box = content();
    Properties *properties = box->properties();
    Clock &clock = Clock::instance();
    const int index = box->boxIndex();
    const int account = properties->currentAcctIndex();
    m_record->cycleStarted(index, clock.msecsSinceEpoch(), account, box->isRunning());
    box->setRunTasks(true);

    const int line = m_record->nextLine(index);
    box->logger()->logLevel0(QStringLiteral("soak cycle %1").arg(line));
    const int boxValue = 21 + line % 70; // never the default 20, which the file does not keep
    properties->setValue(kBoxSetting, boxValue, true);
    m_record->settingQueued(QStringLiteral("SHARE_%1").arg(index), kBoxSetting, QString::number(boxValue));
    const QString accountValue = QStringLiteral("cycle %1").arg(line);
    properties->setValue(kAccountSetting, accountValue, true);
    m_record->settingQueued(QStringLiteral("ACCT_%1_%2").arg(index).arg(account), kAccountSetting,
                            accountValue);

    for (int second = 0; second < kWorkSeconds; ++second) {
        clock.sleepMs(1000);
        if (!box->isRunning() || !box->isMainScene())
            return Failed;
    }
    m_record->cycleWhole(index);
    return Done;
}

SoakTickTask::SoakTickTask(QObject *parent, GameBoxContent *content, SoakRecord *record)
    : GameTask(parent, content, 0, QString()), m_record(record)
{}

int SoakTickTask::work()
{
    m_record->tick(taskContent()->boxIndex());
    return 0;
}
