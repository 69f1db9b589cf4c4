#include "support/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
constexpr int kPollMs = 5;

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

ModalRecord recordOf(QWidget *window)
{
    ModalRecord record;
    record.className = QLatin1String(window->metaObject()->className());
    record.objectName = window->objectName();
    record.windowTitle = window->windowTitle();
    record.window = window;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(child))
            record.labels.append(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(child))
            record.buttons.append(withoutMnemonic(button->text()));
        else if (auto *edit = qobject_cast<QLineEdit *>(child))
            record.lineEdits.append(edit->text());
    }
    return record;
}

QAbstractButton *findButton(QWidget *window, const QString &name)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(window) &&
            (button->objectName() == name || withoutMnemonic(button->text()) == name))
            return button;
    }
    return nullptr;
}
} // namespace

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
}

void ModalAnswerer::press(const QString &button, Step before)
{
    queue({button, std::move(before)});
}

void ModalAnswerer::pressEscape(Step before)
{
    queue({QString(), std::move(before)});
}

void ModalAnswerer::queue(const Answer &answer)
{
    m_answers.append(answer);
    m_idlePolls = 0;
    m_timer.start();
}

void ModalAnswerer::poll()
{
    QWidget *window = QApplication::activeModalWidget();
    const bool alreadyAnswered = window && window == m_lastAnswered && window->isVisible();
    if (!window || alreadyAnswered) {
        if (++m_idlePolls * kPollMs > kPatienceMs) {
            ModalRecord record;
            record.error = QStringLiteral("no modal window opened");
            m_records.append(record);
            m_answers.clear();
            m_timer.stop();
        }
        return;
    }
    m_idlePolls = 0;
    const Answer next = m_answers.takeFirst();
    if (m_answers.isEmpty())
        m_timer.stop();
    m_lastAnswered = window;
    answer(window, next);
}

void ModalAnswerer::answer(QWidget *window, const Answer &answer)
{
    m_records.append(recordOf(window));
    if (answer.before)
        answer.before(window);
    if (answer.button.isEmpty()) {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
        return;
    }
    if (QAbstractButton *button = findButton(window, answer.button)) {
        button->click();
        return;
    }
    m_records.last().error = QStringLiteral("no button ") + answer.button;
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}
