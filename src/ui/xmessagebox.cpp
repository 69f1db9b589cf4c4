#include "ui/xmessagebox.h"

#include "ui/windowplacement.h"
#include "ui/xhelper.h"
#include "ui_xmessagebox.h"

namespace {
constexpr QChar kCloseGlyph(0xF00D);
constexpr int kCloseGlyphPixels = 10;
// A long text makes the box grow up to this share of the desktop; beyond it the text scrolls.
constexpr int kMaxDesktopShareNumerator = 2;
constexpr int kMaxDesktopShareDenominator = 3;

// How each kind looks; the titles are translated in context "XMessageBox".
struct KindLook
{
    const char *iconStyle;
    const char *title;
    bool cancelShown;
};
const KindLook kKindLooks[] = {
    {"border-image: url(:/image/info.png);", QT_TRANSLATE_NOOP("XMessageBox", "Info"), false},
    {"border-image: url(:/image/question.png);", QT_TRANSLATE_NOOP("XMessageBox", "Question"), true},
    {"border-image: url(:/image/error.png);", QT_TRANSLATE_NOOP("XMessageBox", "Error"), false},
};

int runMessageBox(const QString &text, XMessageBoxKind kind, QWidget *parent,
                  Qt::TextFormat format = Qt::PlainText, const QString &title = QString())
{
    auto *box = new XMessageBox(nullptr);
    box->setMessage(text, static_cast<int>(kind), format);
    if (!title.isEmpty())
        box->setTitle(title);
    if (parent)
        box->move(anchorCentredPos(anchorArea(parent), box->size()));
    return box->exec();
}
} // namespace

XMessageBox::XMessageBox(QWidget *parent) : QDialog(parent), m_ui(new Ui::XMessageBox)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    XHelper *helper = XHelper::instance();
    helper->setScaledPixmap(m_ui->lab_Ico, QStringLiteral(":/image/app_72.ico"));
    helper->setIconGlyph(m_ui->btnMenu_Close, kCloseGlyph, kCloseGlyphPixels);
    connect(m_ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    helper->centreOnDesktop(this);
}

XMessageBox::~XMessageBox()
{
    delete m_ui;
}

void XMessageBox::setMessage(const QString &text, int kind, Qt::TextFormat format)
{
    if (kind >= 0 && kind < int(std::size(kKindLooks))) {
        const KindLook &look = kKindLooks[kind];
        m_ui->labIcoMain->setStyleSheet(QLatin1String(look.iconStyle));
        m_ui->btnCancel->setVisible(look.cancelShown);
        m_ui->lab_Title->setText(tr(look.title));
    }
    m_ui->labInfo->setTextFormat(format);
    m_ui->labInfo->setText(text);
    fitText();
}

void XMessageBox::setTitle(const QString &title)
{
    m_ui->lab_Title->setText(title);
    setWindowTitle(title);
}

void XMessageBox::fitText()
{
    const QSize desktop = desktopArea().size();
    const QSize limit = QSize(desktop.width() * kMaxDesktopShareNumerator / kMaxDesktopShareDenominator,
                              desktop.height() * kMaxDesktopShareNumerator / kMaxDesktopShareDenominator)
                            .expandedTo(size());
    // Laid out now at the present size, level by level: a hidden box's inner layouts would wait
    // for the show.
    ensurePolished();
    for (QWidget *level :
         {static_cast<QWidget *>(this), m_ui->widget_main, static_cast<QWidget *>(m_ui->groupBox)}) {
        level->layout()->invalidate();
        level->layout()->activate();
    }
    // The text area takes every pixel the box grows by: wider for words that do not break (a
    // path), then taller for the lines the text wraps into at that width.
    const QSize area = m_ui->scrollArea_info->size();
    const QLabel *label = m_ui->labInfo;
    const int newWidth =
        qMin(limit.width(), width() + qMax(0, label->minimumSizeHint().width() - area.width()));
    const int areaWidth = area.width() + newWidth - width();
    const int newHeight =
        qMin(limit.height(), height() + qMax(0, label->heightForWidth(areaWidth) - area.height()));
    resize(newWidth, newHeight);
    XHelper::instance()->centreOnDesktop(this);
}

void XMessageBox::on_btnOk_clicked()
{
    done(1);
    close();
}

void XMessageBox::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event);
}

void XMessageBox::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}

void XMessageBox::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void xMessageBoxError(QString text, QWidget *parent)
{
    runMessageBox(text, XMessageBoxKind::Error, parent);
}

void xMessageBoxInfo(QString text, QWidget *parent)
{
    runMessageBox(text, XMessageBoxKind::Information, parent);
}

int xMessageBoxQuestion(QString text, QWidget *parent)
{
    return runMessageBox(text, XMessageBoxKind::Question, parent);
}

void xMessageBoxErrorReport(const QString &title, const QString &richText, QWidget *parent)
{
    runMessageBox(richText, XMessageBoxKind::Error, parent, Qt::RichText, title);
}
