// The program's entry with hooks that answer its modal boxes and act on its window, one scenario
// per run (the first argument). What the scenario saw goes to standard output, one fact a line,
// for the test that started it:
//   hold     plays on the system clock; prints "ready" once the start-up has succeeded
//   answer   answers the first modal box with OK and prints its title and labels ("box: ...")
//   texts    prints two interface texts once the window is shown ("text: ..."), then quits
//   close    on the virtual clock: starts the box, clicks a check box, logs a line, closes
//   escape   on the virtual clock: starts the box, then presses Esc
//   queue    on the system clock: once started up, clicks a check box and logs a line (both
//            queued for the flusher's next pass, up to 2 s away), prints "queued" and goes on
//   save     once started up, clicks a check box and saves the box's settings at once, as the
//            flusher does; answers a box the save brings as "answer" does, then prints "saved"
//            and quits
//   queue-unsaved  the same as queue with a folder where cfg.ini belongs, so that no save of
//            what it queues can be written
//   queue-playing  the same as queue once the started box plays
//   queue-linking  the same as queue while the started box's link waits for its emulator

#include "app/programentry.h"
#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/crashcapture.h"
#include "platform/virtualclock.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "support/modalanswerer.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
void say(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// Polls the condition on the GUI thread every few real milliseconds and runs the step once it
// holds.
void when(std::function<bool()> condition, std::function<void()> step)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, condition, step] {
        if (!condition())
            return;
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start();
}

bool startedUp(MainWindow &window)
{
    auto *start = window.findChild<QPushButton *>(QStringLiteral("pushButton_Start"));
    return window.windowOpacity() == 1.0 && start && start->isEnabled();
}

GameBoxContent *currentContent()
{
    GameBox *box = Workstation::instance()->currentBox();
    return box ? box->content() : nullptr;
}

// Starts the current box and runs the step once the box's state holds.
void startThen(MainWindow &window, std::function<bool(GameBoxContent &)> state, std::function<void()> step)
{
    when([&window] { return startedUp(window); },
         [&window, state, step] {
             window.findChild<QPushButton *>(QStringLiteral("pushButton_Start"))->click();
             when([state] { return currentContent() && state(*currentContent()); }, step);
         });
}

// Starts the current box and runs the step once it plays.
void playThen(MainWindow &window, std::function<void()> step)
{
    startThen(
        window, [](GameBoxContent &content) { return content.isRunning(); }, step);
}

// A setting changed and a line logged, both queued for the flusher's next pass.
void changeAndLog(MainWindow &window)
{
    window.findChild<QCheckBox *>(QStringLiteral("checkBox_AutoSign"))->click();
    currentContent()->logger()->logLevel0(QStringLiteral("harness line"));
}

void queueAndGoOn(MainWindow &window)
{
    changeAndLog(window);
    say(QStringLiteral("queued"));
}
} // namespace

int main(int argc, char **argv)
{
    CrashCapture::install();
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<ScopedClock> installed;
    if (scenario == QLatin1String("close") || scenario == QLatin1String("escape")) {
        clock = std::make_unique<VirtualClock>();
        clock->setLockstep(true);
        installed = std::make_unique<ScopedClock>(*clock);
    }

    ProgramEntry::Hooks hooks;
    hooks.applicationCreated = [&](QApplication &application) {
        if (scenario != QLatin1String("answer") && scenario != QLatin1String("save"))
            return;
        // Goes with the application object.
        auto *answerer = new ModalAnswerer(&application);
        answerer->press(QStringLiteral("OK"), [](QWidget *box) {
            QStringList labels;
            for (const QLabel *label : box->findChildren<QLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty())
                    labels << label->text();
            }
            say(QStringLiteral("box: %1|%2").arg(box->windowTitle(), labels.join(QLatin1Char('|'))));
        });
    };
    hooks.windowShown = [&](MainWindow &window) {
        if (scenario == QLatin1String("hold")) {
            when([&window] { return startedUp(window); }, [] { say(QStringLiteral("ready")); });
        } else if (scenario == QLatin1String("texts")) {
            say(QStringLiteral("text: ") + MainWindow::boxStatusName(0));
            say(QStringLiteral("text: ") + QCoreApplication::translate("MainWindow", "Start"));
            say(QStringLiteral("text: ") + QCoreApplication::translate("QPlatformTheme", "OK"));
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        } else if (scenario == QLatin1String("close")) {
            playThen(window, [&window] {
                changeAndLog(window);
                say(QStringLiteral("closing"));
                window.findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
            });
        } else if (scenario == QLatin1String("queue")) {
            when([&window] { return startedUp(window); }, [&window] { queueAndGoOn(window); });
        } else if (scenario == QLatin1String("queue-unsaved")) {
            when([&window] { return startedUp(window); },
                 [&window] {
                     const QString iniPath = Configuration::instance().iniPath();
                     QFile::remove(iniPath);
                     QDir().mkpath(iniPath);
                     queueAndGoOn(window);
                 });
        } else if (scenario == QLatin1String("save")) {
            when([&window] { return startedUp(window); },
                 [&window] {
                     window.findChild<QCheckBox *>(QStringLiteral("checkBox_AutoSign"))->click();
                     currentContent()->properties()->onWriteItemsTimer();
                     // A failed save reaches the window through a queued signal; its box, if any,
                     // is shown and answered before the program quits.
                     QTimer::singleShot(0, qApp, [] {
                         when([] { return !QApplication::activeModalWidget(); },
                              [] {
                                  say(QStringLiteral("saved"));
                                  QCoreApplication::quit();
                              });
                     });
                 });
        } else if (scenario == QLatin1String("queue-playing")) {
            playThen(window, [&window] { queueAndGoOn(window); });
        } else if (scenario == QLatin1String("queue-linking")) {
            startThen(
                window, [](GameBoxContent &content) { return content.isLinking(); },
                [&window] { queueAndGoOn(window); });
        } else if (scenario == QLatin1String("escape")) {
            playThen(window, [&window] {
                say(QStringLiteral("escaping"));
                QTest::keyClick(&window, Qt::Key_Escape);
            });
        }
    };
    int programArgc = 1;
    return ProgramEntry::run(programArgc, argv, hooks);
}
