#include "captionfit.h"
#include "support/modalanswerer.h"
#include "ui/xdialog.h"
#include "ui/xmessagebox.h"
#include "ui_ask.h"
#include "ui_downloader.h"
#include "ui_enginelist.h"
#include "ui_errorform.h"
#include "ui_loadingdialog.h"
#include "ui_mainwindow.h"
#include "ui_mapviewer.h"
#include "ui_moreset.h"
#include "ui_xmessagebox.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
const QString kSourceDir = QStringLiteral(CORVID_SOURCE_DIR);
// The interface languages the program carries a catalogue for.
const char *const kLanguages[] = {"en", "zh"};

QString catalogueSource(const char *language)
{
    return kSourceDir + QStringLiteral("/resources/cfg/corvid_%1.ts").arg(QLatin1String(language));
}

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

struct CatalogueEntry
{
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete"; empty when finished
};

// Every message of a translation source file, by "context|source".
QHash<QString, CatalogueEntry> catalogueMessages(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    QHash<QString, CatalogueEntry> messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            // A source with a CR holds it as a <byte/> element.
            source = context + QLatin1Char('|') + xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            CatalogueEntry entry;
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.insert(source, entry);
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return messages;
}

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    const QRegularExpression marker(QStringLiteral("%\\d+"));
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// The form built on a bare base, as its window class would build it.
template <class Form, class Base = QDialog> QStringList formCaptionFaults()
{
    Base window;
    Form form;
    form.setupUi(&window);
    return captionFaults(&window);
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

// The catalogues are kept current by the update_translations target: a text in the code or the
// forms that one lacks would show untranslated without anyone noticing.
TEST(Translations, EachCatalogueHoldsEveryTextOfTheSources)
{
    for (const char *language : kLanguages) {
        SCOPED_TRACE(language);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("corvid.ts"));
        ASSERT_TRUE(QFile::copy(catalogueSource(language), copy));
        QProcess lupdate;
        lupdate.start(QStringLiteral(CORVID_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                       kSourceDir + QStringLiteral("/src"), QStringLiteral("-ts"), copy});
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().constData();
        const QHash<QString, CatalogueEntry> before = catalogueMessages(catalogueSource(language));
        QStringList added;
        for (const QString &message : catalogueMessages(copy).keys()) {
            if (!before.contains(message))
                added << message;
        }
        EXPECT_TRUE(added.isEmpty()) << "run the update_translations target; missing: "
                                     << qPrintable(added.join(QStringLiteral("; ")));
        EXPECT_TRUE(before.contains(QStringLiteral("MainWindow|启动")));
    }
}

// Whatever the interface language, a log key or caption without a finished translation would show
// as the raw key; a translation that loses or adds a placeholder shows the wrong values.
TEST(Translations, EachCatalogueTranslatesEveryTextKeepingItsPlaceholders)
{
    for (const char *language : kLanguages) {
        SCOPED_TRACE(language);
        const QHash<QString, CatalogueEntry> messages = catalogueMessages(catalogueSource(language));
        EXPECT_GT(messages.size(), 400);
        QStringList unfinished;
        for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
            if (!it->type.isEmpty() || it->translation.isEmpty())
                unfinished << it.key();
            const QString source = it.key().mid(it.key().indexOf(QLatin1Char('|')) + 1);
            EXPECT_EQ(placeholders(it->translation), placeholders(source))
                << qPrintable(it.key()) << " -> " << qPrintable(it->translation);
        }
        EXPECT_TRUE(unfinished.isEmpty())
            << unfinished.size() << " unfinished: " << qPrintable(unfinished.join(QStringLiteral("; ")));
    }
}

// The forms place their captions by fixed geometry, with gaps for the spin boxes and combo boxes
// laid over them; a caption must fit, in the font it is drawn in, in every interface language.
TEST(Translations, EveryPlacedCaptionFitsInTheFontItIsDrawnIn)
{
    if (QFontDatabase().families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "no Simplified Chinese font: install fonts-wqy-microhei";
    for (const char *language : kLanguages) {
        SCOPED_TRACE(language);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/cfg/corvid_%1.qm").arg(QLatin1String(language))));
        InstalledTranslator installed(&translator);
        const QStringList faults =
            formCaptionFaults<Ui::MainWindow, XDialog>() + formCaptionFaults<Ui::Ask>() +
            formCaptionFaults<Ui::Downloader>() + formCaptionFaults<Ui::EngineList>() +
            formCaptionFaults<Ui::ErrorForm>() + formCaptionFaults<Ui::LoadingDialog>() +
            formCaptionFaults<Ui::MapViewer, QWidget>() + formCaptionFaults<Ui::MoreSet, QWidget>() +
            formCaptionFaults<Ui::XMessageBox>();
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
    }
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
