#include "support/modalanswerer.h"
#include "ui/xdialog.h"
#include "ui/xmessagebox.h"
#include "ui_mainwindow.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
const QString kSourceDir = QStringLiteral(CORVID_SOURCE_DIR);
const QString kCatalogue = kSourceDir + QStringLiteral("/resources/cfg/corvid_zh.ts");

// Installs a translator for the lifetime of the object.
class InstalledTranslator
{
public:
    explicit InstalledTranslator(QTranslator *translator) : m_translator(translator)
    {
        QCoreApplication::installTranslator(m_translator);
    }
    ~InstalledTranslator() { QCoreApplication::removeTranslator(m_translator); }
    InstalledTranslator(const InstalledTranslator &) = delete;
    InstalledTranslator &operator=(const InstalledTranslator &) = delete;

private:
    QTranslator *m_translator;
};

// Translates one source text of one context.
class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(const char *context, const QString &source, const QString &translation)
        : m_context(context), m_source(source), m_translation(translation)
    {}
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return m_context == context && m_source == QString::fromUtf8(source) ? m_translation : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QByteArray m_context;
    QString m_source;
    QString m_translation;
};

// Every (context, source) pair of a translation source file.
QSet<QString> catalogueMessages(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    QSet<QString> messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            // A source with a CR holds it as a <byte/> element.
            messages.insert(context + QLatin1Char('|') +
                            xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return messages;
}
} // namespace

TEST(Translations, FormCaptionsGoThroughTheTranslatorOfTheirContext)
{
    OneTextTranslator translator("MainWindow", QStringLiteral("启动"), QStringLiteral("Go"));
    InstalledTranslator installed(&translator);
    XDialog window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    EXPECT_EQ(ui.pushButton_Start->text(), QStringLiteral("Go"));
    EXPECT_EQ(ui.pushButton_Capture->text(), QStringLiteral("拍照")); // no translation: the source
}

TEST(Translations, TheChineseCatalogueNamesTheQuestionBoxAndItsButtons)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/cfg/corvid_zh.qm")));
    InstalledTranslator installed(&chinese);
    ModalAnswerer answerer;
    answerer.press(QStringLiteral("btnCancel"));
    EXPECT_EQ(xMessageBoxQuestion(QStringLiteral("确定要删除吗?")), 0);
    const ModalRecord record = answerer.last();
    EXPECT_TRUE(record.error.isEmpty()) << qPrintable(record.error);
    EXPECT_TRUE(record.labels.contains(QStringLiteral("提示问题"))) << qPrintable(record.labels.join(','));
    EXPECT_TRUE(record.buttons.contains(QStringLiteral("确定"))) << qPrintable(record.buttons.join(','));
    EXPECT_TRUE(record.buttons.contains(QStringLiteral("取消"))) << qPrintable(record.buttons.join(','));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The catalogue is kept current by the update_translations target: a text in the code or the
// forms that it lacks would show untranslated without anyone noticing.
TEST(Translations, TheCatalogueHoldsEveryTextOfTheSources)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("corvid_zh.ts"));
    ASSERT_TRUE(QFile::copy(kCatalogue, copy));
    QProcess lupdate;
    lupdate.start(QStringLiteral(CORVID_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   kSourceDir + QStringLiteral("/src"), QStringLiteral("-ts"), copy});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().constData();
    const QSet<QString> before = catalogueMessages(kCatalogue);
    const QSet<QString> added = catalogueMessages(copy) - before;
    EXPECT_TRUE(added.isEmpty()) << "run the update_translations target; missing: "
                                 << qPrintable(QStringList(added.values()).join(QStringLiteral("; ")));
    EXPECT_TRUE(before.contains(QStringLiteral("MainWindow|启动")));
}

TEST(Translations, ASimplifiedChineseFontIsInstalled)
{
    EXPECT_FALSE(QFontDatabase().families(QFontDatabase::SimplifiedChinese).isEmpty());
}

// An interface picture the code or a form names but the tree lacks would leave an empty label,
// button or indicator without a word; here it fails the tests instead.
TEST(SourceScan, EveryInterfacePictureTheProgramNamesIsBundled)
{
    // Named by the code, absent on purpose: the icons stay empty.
    const QStringList absent = {":/image/app_72.ico", ":/image/update.png", ":/image/close.png",
                                ":/image/qt_zh_CN.qm"};
    const QRegularExpression path(QStringLiteral(":/image/[^\"'()<>\\s;,]+"));
    QSet<QString> named;
    QDirIterator files(kSourceDir + QStringLiteral("/src"), {"*.h", "*.cpp", "*.ui"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = path.globalMatch(text); it.hasNext();) {
            const QString found = it.next().captured();
            if (found.contains(QLatin1Char('%')))
                continue; // a pattern, as ":/image/%1.css"
            named.insert(found);
            if (!absent.contains(found)) {
                EXPECT_TRUE(QFile::exists(found))
                    << qPrintable(file.fileName()) << " names " << qPrintable(found);
            }
        }
    }
    for (const char *expected :
         {":/image/wesome.ttf", ":/image/array_down.png", ":/image/checkbox_checked.png",
          ":/image/checkbox_unchecked.png", ":/image/notice.png", ":/image/update.png"})
        EXPECT_TRUE(named.contains(QLatin1String(expected))) << expected;
}
