#include "ui/errorform.h"

#include "core/configuration.h"
#include "core/systemtools.h"
#include "online/serviceaddress.h"
#include "online/uploader.h"
#include "ui/xmessagebox.h"
#include "ui_errorform.h"

#include <QFileInfo>

namespace {
const QString kTitle = QStringLiteral("程序崩溃");
const QString kHead = QStringLiteral("<FONT size=6><div><b>程序崩溃！</b></div></FONT><FONT size=4><div><b>"
                                     "对于发生的错误，表示诚挚的歉意！</b><br/></div>");
const QString kDetails =
    QStringLiteral("<div>错误代码：%1</div><div>错误地址：%2</div><div>反馈结果：%3</div>"
                   "<div>反馈标识：%4</div>");
const QString kUnreadable = QStringLiteral("<div>不完整的崩溃记录：%1</div><div>%2</div>");
const QString kNothingReadable = QStringLiteral("（无可读内容）");
const QString kBetween = QStringLiteral("<br/>");
const QString kTail = QStringLiteral("</FONT>");
constexpr int kTaken = 500;
} // namespace

ErrorForm::ErrorForm(const QString &recordPath, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::ErrorForm), m_recordPath(recordPath)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(Uploader::instance(), &Uploader::replied, this, &ErrorForm::replied, Qt::QueuedConnection);
}

ErrorForm::~ErrorForm() = default;

QString ErrorForm::reportText(const std::vector<Sent> &sent, const std::vector<Unreadable> &unreadable,
                              const QString &installation)
{
    QStringList parts;
    for (const Sent &crash : sent)
        parts << kDetails.arg(QString::number(quint64(unsigned(crash.record.signal)), 16),
                              QString::number(crash.record.pc, 16), QString::number(crash.code),
                              installation);
    for (const Unreadable &record : unreadable) {
        QStringList lines;
        for (const QString &line : record.lines)
            lines << line.toHtmlEscaped();
        parts << kUnreadable.arg(QFileInfo(record.path).fileName().toHtmlEscaped(),
                                 lines.isEmpty() ? kNothingReadable : lines.join(kBetween));
    }
    return kHead + parts.join(kBetween) + kTail;
}

int ErrorForm::upload()
{
    Uploader *uploader = Uploader::instance();
    uploader->upload(ServiceAddress::of(Configuration::instance(), QLatin1String(ServiceAddress::UploadPath)),
                     m_recordPath);
    const int code = uploader->code();
    if (code == kTaken)
        forceRemoveFile(m_recordPath);
    return code;
}

void ErrorForm::showReport(QWidget *parent, const QString &text)
{
    // Many records make a long report: the box grows with it up to a share of the desktop and
    // scrolls beyond, so its OK button stays on the screen.
    xMessageBoxErrorReport(kTitle, text, parent);
}

void ErrorForm::on_pushButton_clicked()
{
    close();
}

void ErrorForm::replied() {}
