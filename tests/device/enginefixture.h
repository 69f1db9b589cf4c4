#pragma once

#include "platform/virtualclock.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"
#include "testengine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A data root of its own, the virtual clock (with a safety stop, so a wait without end fails the
// test at once), a stand-in adb executable that logs its arguments
// and lists no device of its own, and a scripted device on the serial a test engine uses.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // How often the stand-in adb was run with this first argument.
    int adbRuns(const QString &firstArgument) const;
    QString adbPath() const { return m_adb; }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();

private:
    QTemporaryDir m_dir;
    QString m_adb;
    QString m_log;
};
