#include "ui/errorform.h"

#include "core/configuration.h"
#include "core/systemtools.h"
#include "online/serviceaddress.h"
#include "online/uploader.h"
#include "ui_errorform.h"

#include <QMessageBox>

namespace {
const QString kTitle = QStringLiteral("程序崩溃");
const QString kHead = QStringLiteral("<FONT size=6><div><b>程序崩溃！</b></div></FONT><FONT size=4><div><b>"
                                     "对于发生的错误，表示诚挚的歉意！</b><br/></div>");
const QString kDetails =
    QStringLiteral("<div>错误代码：%1</div><div>错误地址：%2</div><div>反馈结果：%3</div>"
                   "<div>反馈标识：%4</div></FONT>");
constexpr int kTaken = 500;
} // namespace

ErrorForm::ErrorForm(const CrashRecord &record, const QString &recordPath, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::ErrorForm), m_record(record), m_recordPath(recordPath)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(Uploader::instance(), &Uploader::replied, this, &ErrorForm::replied, Qt::QueuedConnection);
}

ErrorForm::~ErrorForm() = default;

QString ErrorForm::reportText(const CrashRecord &record, int code, const QString &installation)
{
    return kHead + kDetails.arg(QString::number(quint64(unsigned(record.signal)), 16),
                                QString::number(record.pc, 16), QString::number(code), installation);
}

void ErrorForm::writeCrashReport()
{
    Uploader *uploader = Uploader::instance();
    uploader->upload(ServiceAddress::of(Configuration::instance(), QLatin1String(ServiceAddress::UploadPath)),
                     m_recordPath);
    const int code = uploader->code();
    if (code == kTaken)
        forceRemoveFile(m_recordPath);
    QMessageBox::critical(parentWidget(), kTitle, reportText(m_record, code, installationId()),
                          QMessageBox::Ok, QMessageBox::NoButton);
}

void ErrorForm::on_pushButton_clicked()
{
    close();
}

void ErrorForm::replied() {}
