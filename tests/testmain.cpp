#include "platform/localencoding.h"
#include "support/desktoprecorder.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Before every test the desktop is the recorder again, also after a test that set its own.
class DesktopForEveryTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { DesktopRecorder::install(); }
};
} // namespace

int main(int argc, char **argv)
{
    // Widget tests need an application object with a screen; the offscreen one needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DesktopForEveryTest);
    QApplication app(argc, argv);
    initLocal8Bit();
    return RUN_ALL_TESTS();
}
