#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QTextCodec>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {
const QString kResources = QStringLiteral(CORVID_SOURCE_DIR "/resources");

QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes GBK bytes, failing the test when they are not GBK (a UTF-8 file would not survive
// the round trip).
QString fromGbk(const QByteArray &bytes, const char *what)
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    EXPECT_NE(gbk, nullptr);
    if (!gbk)
        return QString();
    QTextCodec::ConverterState state;
    const QString text = gbk->toUnicode(bytes.constData(), bytes.size(), &state);
    EXPECT_EQ(state.invalidChars, 0) << what;
    EXPECT_EQ(gbk->fromUnicode(text), bytes) << what;
    return text;
}
} // namespace

TEST(ResourceTree, TemplateBundlesHoldTheTemplateFolders)
{
    const struct
    {
        const char *bundle;
        const char *folder;
        int count;
    } cases[] = {{":/ab/", "/ab", 119}, {":/font/", "/font", 88}};
    for (const auto &c : cases) {
        const QStringList bundled =
            QDir(QLatin1String(c.bundle)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        const QStringList onDisk =
            QDir(kResources + QLatin1String(c.folder))
                .entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        EXPECT_EQ(bundled, onDisk) << c.bundle;
        EXPECT_EQ(bundled.size(), c.count) << c.bundle;
    }
}

TEST(ResourceTree, EveryEntryIsStoredUncompressed)
{
    int entries = 0;
    for (const char *folder : {":/ab", ":/font", ":/image", ":/cfg", ":/res"}) {
        QDirIterator it(QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++entries;
            EXPECT_EQ(QResource(path).compressionAlgorithm(), QResource::NoCompression) << qPrintable(path);
        }
    }
    EXPECT_GT(entries, 119 + 88);
    EXPECT_FALSE(QDir(QStringLiteral(":/case")).exists());
}

TEST(ResourceTree, TranslationsAreBuiltFromTheirSources)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/cfg/corvid_zh.qm")));
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/cfg/corvid_en.qm")));
    const struct
    {
        const char *context;
        const char *key;
        const char *chinese;
        const char *english;
    } cases[] = {
        {"MainWindow", "Start", "启动", "Start"},
        {"MainWindow", "please_close_%1_first_then_restart_me", "请先关闭“%1”然后重启辅助，否则辅助不能打开",
         "Please close \"%1\" first and then restart the program; otherwise it cannot open."},
        {"MainWindow", "info", "提示", "Notice"},
        {"QObject", "unhook", "空", "None"},
        {"XMessageBox", "确定(&O)", "确定", "&OK"},
        {"QCopyer", "mirror %1 created!", "镜像%1创建完成！", "Mirror %1 created!"},
        {"Workstation", "try_to_link_emulator", "尝试连接模拟器", "Trying to link to the emulator."},
        {"GameBox", "unknown_scene_will_restart_game %1", "无法识别当前画面，%1次后重启游戏",
         "The screen is not recognised; the game restarts after %1 more checks."},
        {"MainWindow", "木头", "木头", "木头"}, // the form is laid out around its Chinese captions
    };
    for (const auto &c : cases) {
        EXPECT_EQ(chinese.translate(c.context, c.key), QString::fromUtf8(c.chinese)) << c.key;
        EXPECT_EQ(english.translate(c.context, c.key), QString::fromUtf8(c.english)) << c.key;
    }
}

TEST(ResourceTree, ConflictingSoftwareListIsGbk)
{
    const QString text = fromGbk(resourceBytes(QStringLiteral(":/cfg/mutexProcess.ini")), "mutexProcess.ini");
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList expected = {
        QString::fromUtf8("360安全卫士|360Tray,360Safe"), QString::fromUtf8("360杀毒|360sd"),
        QString::fromUtf8("QQ电脑管家|QQPCTray"), QString::fromUtf8("金山卫士|KSafe,KSafeTray"),
        QString::fromUtf8("百度卫士|BaiduAn")};
    EXPECT_EQ(lines, expected);
}

TEST(ResourceTree, ConfigurationTextsFollowTheirFormats)
{
    // GBK texts read through the system's 8-bit code page.
    for (const char *name : {"tooltips_zh.ini", "quick_set_alert_zh.ini", "guide_mirror_chinese.txt",
                             "guide_mirror_chinese_simple.txt", "multi_client_guide.txt", "tutorial_zh.ini"})
        fromGbk(resourceBytes(QStringLiteral(":/cfg/") + QLatin1String(name)), name);

    const QString tooltips = fromGbk(resourceBytes(QStringLiteral(":/cfg/tooltips_zh.ini")), "tooltips");
    int entries = 0;
    for (const QString &line : tooltips.split(QLatin1Char('\n'))) {
        const QStringList pieces =
            QString(line).remove(QLatin1Char('\r')).split(QLatin1Char('='), Qt::SkipEmptyParts);
        entries += pieces.size() == 2 ? 1 : 0;
    }
    EXPECT_EQ(entries, 17);

    const QString alerts = fromGbk(resourceBytes(QStringLiteral(":/cfg/quick_set_alert_zh.ini")), "alerts");
    const QStringList alertLines =
        QString(alerts).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(alertLines.size(), 2);
    EXPECT_TRUE(alertLines.at(0).startsWith(QString::fromUtf8("极速.+=1|")));
    EXPECT_TRUE(alertLines.at(1).startsWith(QString::fromUtf8("高效.+=1|")));

    const QByteArray statistics = resourceBytes(QStringLiteral(":/cfg/on_timer_update_data.txt"));
    const QList<QByteArray> lines = statistics.split('\n');
    ASSERT_EQ(lines.size(), 28);
    QSet<QByteArray> keys;
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines.at(i).endsWith('\r'), i < 27) << i;
        const QList<QByteArray> fields = lines.at(i).trimmed().split('|');
        ASSERT_EQ(fields.size(), 2) << i;
        EXPECT_EQ(fields.at(1), QByteArray("0")) << i;
        keys.insert(fields.at(0));
    }
    EXPECT_EQ(keys.size(), 25);
}

TEST(ResourceTree, FilesTheProgramOpensByName)
{
    for (const char *path : {":/image/blue.css", ":/image/black.css", ":/image/gray.css", ":/image/navy.css",
                             ":/cfg/tooltips_zh.ini", ":/res/com.hcg.cok.cn1.cfg"})
        EXPECT_FALSE(resourceBytes(QLatin1String(path)).isEmpty()) << path;
    for (const char *path :
         {":/image/logo.png", ":/image/logo.ico", ":/image/loading.gif", ":/image/info.png",
          ":/image/question.png", ":/image/error.png", ":/image/notice.png", ":/image/sign_add.png",
          ":/image/sign_add_hover.png", ":/image/39.0.png"})
        EXPECT_FALSE(QImage(QLatin1String(path)).isNull()) << path;
    QImageReader spinner(QStringLiteral(":/image/loading.gif"));
    EXPECT_TRUE(spinner.supportsAnimation());
    EXPECT_EQ(spinner.imageCount(), 8);
}

TEST(ResourceTree, ResFolderHoldsOurFilesAndTheAssetDictionaries)
{
    QStringList bundled = QDir(QStringLiteral(":/res/")).entryList(QDir::Files, QDir::Name);
    for (const QString &name : bundled) {
        EXPECT_FALSE(name.endsWith(QLatin1String(".exe")) || name.endsWith(QLatin1String(".dll")))
            << qPrintable(name);
    }
    EXPECT_TRUE(bundled.contains(QStringLiteral("com.hcg.cok.cn1.cfg")));
    // Whatever dictionaries the tree carries are bundled, one for one.
    const QStringList assets = QDir(kResources + QStringLiteral("/res/asset"))
                                   .entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    EXPECT_EQ(QDir(QStringLiteral(":/res/asset/")).entryList(QDir::Files, QDir::Name), assets);
}
