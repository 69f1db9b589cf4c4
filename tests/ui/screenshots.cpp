// Draws the main form's pages and the small dialogs and saves each as a PNG, for a person to look
// at what the offscreen tests cannot see: Chinese captions in a real font, the check box
// indicators and the icon-font glyphs. A caption placed by fixed geometry that does not fit in
// the font it is drawn in fails the run.
//     corvid_ui_screenshots <folder>
// Run it under an X server (the "screenshot" test runs it under xvfb-run with the xcb platform).

#include "captionfit.h"
#include "ui/ask.h"
#include "ui/xdialog.h"
#include "ui/xhelper.h"
#include "ui/xmessagebox.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>
#include <QTranslator>

namespace {
class Shots
{
public:
    explicit Shots(const QString &folder) : m_folder(folder) {}

    void take(QWidget *widget, const QString &name)
    {
        QApplication::processEvents();
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        const QPixmap picture = widget->grab();
        if (picture.isNull() || !picture.save(path)) {
            QTextStream(stderr) << "could not save " << path << "\n";
            m_failed = true;
            return;
        }
        QTextStream(stdout) << path << "\n";
    }
    void checkCaptions(QWidget *widget)
    {
        for (const QString &fault : captionFaults(widget)) {
            QTextStream(stderr) << "caption does not fit: " << fault << "\n";
            m_failed = true;
        }
    }
    bool failed() const { return m_failed; }

private:
    QString m_folder;
    bool m_failed = false;
};

// The form alone on its frameless base, with the title-bar glyphs the main window puts on it.
void shootForm(Shots &shots)
{
    XDialog window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    XHelper *helper = XHelper::instance();
    helper->setIconGlyph(ui.btnMenu_Close, QChar(0xF00D), 12);
    helper->setIconGlyph(ui.btnMenu_Min, QChar(0xF068), 12);
    ui.btnMenu->hide();
    ui.btnMenu_Max->hide();
    window.show();
    shots.checkCaptions(&window);
    for (int page = 0; page < ui.tabWidget->count(); ++page) {
        ui.tabWidget->setCurrentIndex(page);
        const QString name =
            QStringLiteral("form_%1_%2").arg(page).arg(ui.tabWidget->widget(page)->objectName());
        if (ui.tabWidget->widget(page) != ui.tab_contentSet) {
            shots.take(&window, name);
            continue;
        }
        for (int sub = 0; sub < ui.tabWidget_2->count(); ++sub) {
            ui.tabWidget_2->setCurrentIndex(sub);
            shots.take(&window, name + QStringLiteral("_%1_%2").arg(sub).arg(
                                           ui.tabWidget_2->widget(sub)->objectName()));
        }
    }
}

void shootDialogs(Shots &shots)
{
    const struct
    {
        XMessageBoxKind kind;
        const char *name;
        const char *text;
    } messages[] = {
        {XMessageBoxKind::Information, "message_info", "修复成功"},
        {XMessageBoxKind::Question, "message_question", "是否确定应用这个设置？"},
        {XMessageBoxKind::Error, "message_error", "软件初始化失败，请手动更新"},
    };
    for (const auto &message : messages) {
        auto *box = new XMessageBox;
        box->setMessage(QString::fromUtf8(message.text), static_cast<int>(message.kind));
        box->show();
        shots.checkCaptions(box);
        shots.take(box, QLatin1String(message.name));
        delete box;
    }
    Ask ask;
    ask.show();
    shots.checkCaptions(&ask);
    shots.take(&ask, QStringLiteral("prompt_ask"));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: corvid_ui_screenshots <folder>\n";
        return 2;
    }
    if (!QDir().mkpath(arguments.at(1))) {
        QTextStream(stderr) << "cannot create " << arguments.at(1) << "\n";
        return 1;
    }
    QTranslator chinese;
    if (chinese.load(QStringLiteral(":/cfg/corvid_zh.qm")))
        QCoreApplication::installTranslator(&chinese);
    Shots shots(arguments.at(1));
    shootForm(shots);
    shootDialogs(shots);
    return shots.failed() ? 1 : 0;
}
