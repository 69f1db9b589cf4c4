#pragma once

#include <QDialog>
#include <memory>

class QMovie;
namespace Ui {
class LoadingDialog;
}

// The busy indicator: a frameless, translucent window on top of the others that plays the
// loading animation. Its owner shows and hides it as often as it needs; the animation runs from
// construction on, hidden or not.
class LoadingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoadingDialog(QWidget *parent = nullptr);
    ~LoadingDialog() override;

    // Centres it over the anchor, or over the desktop when the anchor is null or hidden, and
    // shows it (not modal).
    void showCentredOn(QWidget *anchor);

private:
    std::unique_ptr<Ui::LoadingDialog> m_ui;
    QMovie *m_movie;
};
