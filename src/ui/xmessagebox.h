#pragma once

#include "ui/windowdrag.h"

#include <QDialog>
#include <QString>

namespace Ui {
class XMessageBox;
}

// The kinds of message box; setMessage takes them as int, and any other value leaves the
// form's own look (information icon, title "Info", Cancel shown).
enum class XMessageBoxKind { Information = 0, Question = 1, Error = 2 };

// The program's own frameless message box: a title bar with a close glyph, an icon, the text
// and OK (and, for a question, Cancel). It deletes itself when closed, so it never outlives its
// modal run. The user moves it by dragging its title or text area.
class XMessageBox : public QDialog
{
    Q_OBJECT
public:
    explicit XMessageBox(QWidget *parent = nullptr);
    ~XMessageBox() override;

    // The text, shown as plain text (it may carry names from files and other programs) unless
    // the caller built rich text and escaped what it took from outside, and, for the three kinds,
    // icon, title and Cancel. A text longer than the form holds makes the box grow, up to a share
    // of the desktop, and scroll beyond; the box is centred on the desktop again.
    void setMessage(const QString &text, int kind, Qt::TextFormat format = Qt::PlainText);
    // A title of the caller's in place of the kind's, in the title bar and as the window's title.
    void setTitle(const QString &title);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void on_btnOk_clicked();

private:
    void fitText();

    Ui::XMessageBox *m_ui;
    WindowDrag m_drag;
};

// Modal message boxes in one call. Each box is a top-level window centred on the desktop, or
// over the parent when one is given; the question returns 1 for OK and 0 for anything else
// (Cancel, the close glyph, Esc).
void xMessageBoxError(QString text, QWidget *parent = nullptr);
void xMessageBoxInfo(QString text, QWidget *parent = nullptr);
int xMessageBoxQuestion(QString text, QWidget *parent = nullptr);
// An error box with a title of its own over rich text, such as the report of the crashes found at
// a start.
void xMessageBoxErrorReport(const QString &title, const QString &richText, QWidget *parent = nullptr);
