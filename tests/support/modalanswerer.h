#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>

// What one modal window showed when it was answered.
struct ModalRecord
{
    QString className; // "XMessageBox", "QMessageBox", ...
    QString objectName;
    QString windowTitle;
    QStringList labels;    // texts of its visible labels, in child order
    QStringList buttons;   // texts of its visible buttons, mnemonic "&" removed
    QStringList lineEdits; // texts of its visible line edits
    QPointer<QWidget> window;
    QString error; // set when the answer could not be given; the window was then rejected
};

// Answers the modal windows a test opens through code that blocks in exec(): queue one answer
// per window before the blocking call, and read the records afterwards. While answers are
// queued it looks for the application's active modal window every few milliseconds (inside the
// window's own event loop), notes what it shows, lets an optional step act on it (type into it,
// grab it), then clicks the named button or presses Esc. A button is named by its object name
// or its text ("&" removed).
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void(QWidget *window)>;

    explicit ModalAnswerer(QObject *parent = nullptr);

    void press(const QString &button, Step before = Step());
    void pressEscape(Step before = Step());

    const QVector<ModalRecord> &records() const { return m_records; }
    // The last record; an empty one when nothing was answered.
    ModalRecord last() const { return m_records.isEmpty() ? ModalRecord() : m_records.last(); }
    int pendingAnswers() const { return m_answers.size(); }

    // Gives up on a queued answer when no modal window opens within this time.
    static constexpr int kPatienceMs = 10000;

private:
    struct Answer
    {
        QString button; // empty: Esc
        Step before;
    };
    void queue(const Answer &answer);
    void poll();
    void answer(QWidget *window, const Answer &answer);

    QVector<Answer> m_answers;
    QVector<ModalRecord> m_records;
    QPointer<QWidget> m_lastAnswered;
    QTimer m_timer;
    int m_idlePolls = 0;
};
