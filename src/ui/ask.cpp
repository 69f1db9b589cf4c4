#include "ui/ask.h"

#include "ui/windowplacement.h"
#include "ui_ask.h"

Ask::Ask(QWidget *parent) : QDialog(parent), m_ui(new Ui::Ask)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    connect(m_ui->pushButton_ok, &QPushButton::clicked, this, &Ask::on_ok_click);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this, &Ask::on_cancel_click);
}

Ask::~Ask() = default;

int Ask::execCentredOn(QWidget *anchor)
{
    if (anchor)
        move(anchorCentredPos(anchorArea(anchor), size()));
    return exec();
}

void Ask::on_ok_click()
{
    m_enteredName = m_ui->lineEdit->text();
    hide();
}

void Ask::on_cancel_click()
{
    m_enteredName.clear();
    hide();
}

void Ask::reject()
{
    m_enteredName.clear();
    QDialog::reject();
}
