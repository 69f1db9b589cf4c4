#include "core/configuration.h"
#include "core/jsontool.h"
#include "core/tracecapture.h"
#include "online/sharedsetrules.h"
#include "platform/virtualclock.h"
#include "support/filesizelimit.h"
#include "support/httpresponder.h"
#include "support/modalanswerer.h"
#include "support/receivedrequest.h"
#include "support/servicecipher.h"
#include "support/tempdataroot.h"
#include "ui/moreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
using Reply = HttpResponder::Reply;

QByteArray setJson(int setid, const QString &name, const QByteArray &gold = "\"1200\"")
{
    return "{\"setid\":\"" + QByteArray::number(setid) + "\",\"uid\":\"4\",\"name\":\"" + name.toUtf8() +
           "\",\"hash\":\"ab\",\"count_num\":\"9\",\"hour_got_gold_num\":" + gold +
           ",\"hour_got_elixir_num\":\"900\",\"hour_got_dark_elixir_num\":\"12\"}";
}

// The service's side: it undoes the rules on the list request's "k" and encrypts its list under
// the key it gets; a set request gets the set reply.
class SharedSetService
{
public:
    enum ListEncoding { UnderTheKey, UnderAnotherKey, Raw };

    SharedSetService(HttpResponder &responder)
    {
        responder.setReplyFor([this](const QByteArray &raw) { return answer(raw); });
    }
    void setList(const QByteArray &plain, ListEncoding encoding = UnderTheKey, int status = 200)
    {
        QMutexLocker lock(&m_mutex);
        m_list = plain;
        m_encoding = encoding;
        m_listStatus = status;
    }
    void setSetReply(const Reply &reply)
    {
        QMutexLocker lock(&m_mutex);
        m_set = reply;
    }
    void setRules(const QString &rules)
    {
        QMutexLocker lock(&m_mutex);
        m_rules = rules;
    }
    QStringList keys() const
    {
        QMutexLocker lock(&m_mutex);
        return m_keys;
    }
    QStringList setIds() const
    {
        QMutexLocker lock(&m_mutex);
        return m_setIds;
    }

private:
    Reply answer(const QByteArray &raw)
    {
        QMutexLocker lock(&m_mutex);
        const QByteArray target = ReceivedRequest(raw).line.split(' ').value(1);
        const QUrlQuery query(QUrl::fromEncoded(target).query());
        const QString k = query.queryItemValue(QStringLiteral("k"));
        if (query.queryItemValue(QStringLiteral("id")) == QLatin1String("zeq:downzeq")) {
            m_setIds << k;
            return m_set;
        }
        m_keys << k;
        const QString key = JsonTool::scrambleText(k, JsonTool::reencodeText(m_rules), false);
        switch (m_encoding) {
        case UnderTheKey:
            return Reply::withStatus(m_listStatus, serviceCipherText(m_list, key.toLatin1()));
        case UnderAnotherKey:
            return Reply::withStatus(m_listStatus, serviceCipherText(m_list, "0123456789abcdef"));
        case Raw:
            break;
        }
        return Reply::withStatus(m_listStatus, m_list);
    }

    mutable QMutex m_mutex;
    QString m_rules = SharedSetRules::defaultRules();
    QByteArray m_list;
    ListEncoding m_encoding = UnderTheKey;
    int m_listStatus = 200;
    Reply m_set;
    QStringList m_keys;
    QStringList m_setIds;
};

class MoreSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(responder.isListening());
        Configuration::instance().writeGlobalIniValue(QStringLiteral("_serviceUrl"),
                                                      responder.url(QString()).toString());
    }

    // Runs the event loop until the window's requests have been answered.
    void settle()
    {
        QElapsedTimer patience;
        patience.start();
        while (window.isBusy() && patience.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(window.isBusy());
    }
    void refresh()
    {
        window.refreshList();
        settle();
    }
    QTabWidget *tabs() { return window.findChild<QTabWidget *>(QStringLiteral("tabWidget")); }
    QStringList captions()
    {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
        return texts;
    }
    QGroupBox *row(int tab, int index)
    {
        const QList<QGroupBox *> rows = tabs()->widget(tab)->findChildren<QGroupBox *>();
        return index < rows.size() ? rows.at(index) : nullptr;
    }
    QPushButton *button(int tab, int index) { return row(tab, index)->findChild<QPushButton *>(); }
    // Clicks a row's button and answers the box the download ends with.
    ModalRecord download(QPushButton *rowButton)
    {
        ModalAnswerer answerer;
        answerer.press(QStringLiteral("btnOk"));
        rowButton->click();
        settle();
        return answerer.last();
    }
    QStringList caseFiles() const { return QDir(MoreSet::caseFolder()).entryList(QDir::Files); }
    QByteArray caseFile(const QString &name) const
    {
        QFile file(MoreSet::caseFolder() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    HttpResponder responder;
    SharedSetService service{responder};
    MoreSet window;
};
} // namespace

TEST_F(MoreSetTest, showsOneTabPerLevelHighestFirst)
{
    service.setList("{\"5\":[" + setJson(1, "a") + "],\"7\":[],\"9\":[" + setJson(2, "b", "1200") + "]}");
    refresh();
    EXPECT_EQ(captions(), (QStringList{"9本", "5本"}));
    ASSERT_NE(row(0, 0), nullptr);
    EXPECT_EQ(row(0, 0)->title(), "b");
    QStringList values;
    for (QLabel *label : row(0, 0)->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            values << label->text();
    }
    // A gold income sent as a JSON number reads as 0.
    EXPECT_EQ(values, (QStringList{"0", "900", "12", "0", "9"}));
    EXPECT_TRUE(
        row(0, 0)->findChildren<QLabel *>().first()->styleSheet().startsWith("image:url(:/image/11.0.png)"));
    EXPECT_EQ(row(1, 0)->title(), "a");
    EXPECT_EQ(row(1, 0)->findChildren<QLabel *>().at(1)->text(), "1200");

    // The key travels scrambled: 16 characters of its alphabet.
    ASSERT_EQ(service.keys().size(), 1);
    EXPECT_TRUE(QRegExp("[0-9A-Za-z]{16}").exactMatch(service.keys().first()))
        << qPrintable(service.keys().first());

    // A refresh shows only the new answer, scrambled by the rules the settings hold now.
    const QString rules = "1=>2|3=>4|5=>6|7=>8|9=>10|11=>12|13=>14|15=>0";
    Configuration::instance().writeGlobalIniValue(QLatin1String(SharedSetRules::SettingKey), rules);
    service.setRules(rules);
    service.setList("{\"11\":[" + setJson(3, "c") + "," + setJson(4, "d") + "]}");
    QPointer<QWidget> oldPage = tabs()->widget(0);
    QPointer<QPushButton> oldButton = button(0, 0);
    refresh();
    EXPECT_EQ(captions(), QStringList{"11本"});
    EXPECT_EQ(row(0, 1)->title(), "d");
    EXPECT_TRUE(oldPage.isNull());
    EXPECT_TRUE(oldButton.isNull());
}

TEST_F(MoreSetTest, anAnswerThatCannotBeReadShowsNothing)
{
    const QByteArray list = "{\"9\":[" + setJson(1, "a") + "]}";
    const struct
    {
        const char *what;
        QByteArray plain;
        SharedSetService::ListEncoding encoding;
        int status;
    } cases[] = {
        {"bad Base64", "!!!*** not base64 ***", SharedSetService::Raw, 200},
        {"another key", list, SharedSetService::UnderAnotherKey, 200},
        {"a 20-byte cipher", QByteArray(20, 'x').toBase64(), SharedSetService::Raw, 200},
        {"an error page", list, SharedSetService::UnderTheKey, 500},
    };
    for (const auto &c : cases) {
        service.setList(list);
        refresh();
        ASSERT_EQ(tabs()->count(), 1) << c.what;
        service.setList(c.plain, c.encoding, c.status);
        refresh();
        EXPECT_EQ(tabs()->count(), 0) << c.what;
    }
}

TEST_F(MoreSetTest, downloadsASetIntoTheCaseFolderOnce)
{
    QSignalSpy downloaded(&window, &MoreSet::downRemoteSet);
    service.setList("{\"9\":[" + setJson(17, "极速配置") + "," + setJson(0, "none") + "]}");
    refresh();
    window.show();
    const QByteArray set = "[SHARE]\r\nAttackMode=2\r\n";
    service.setSetReply(Reply::ok(set));

    const ModalRecord box = download(button(0, 0));
    EXPECT_TRUE(box.labels.contains("down finished")) << qPrintable(box.labels.join(','));
    EXPECT_EQ(service.setIds(), QStringList{"17"});
    EXPECT_EQ(caseFile("极速配置.zeq"), set);
    ASSERT_EQ(downloaded.count(), 1);
    EXPECT_EQ(downloaded.first(), (QVariantList{0, QString()}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(button(0, 0)->isEnabled());

    // The same set again: refused before any request.
    ModalAnswerer answerer;
    answerer.press(QStringLiteral("btnOk"));
    button(0, 0)->click();
    EXPECT_TRUE(answerer.last().labels.contains("exist set"));
    // A set without an id: nothing happens.
    button(0, 1)->click();
    settle();
    EXPECT_EQ(service.setIds(), QStringList{"17"});
    EXPECT_EQ(caseFile("极速配置.zeq"), set);
}

// The service's name becomes a file name in the case folder and nothing else.
TEST_F(MoreSetTest, aSetNameCannotLeadOutOfTheCaseFolder)
{
    const struct
    {
        const char *name;
        const char *file;
    } cases[] = {
        {"../x", "_x.zeq"}, {"/x", "_x.zeq"}, {"a\\\\b", "a_b.zeq"}, {"..", "set_4.zeq"}, {"", "set_5.zeq"}};
    QByteArray sets;
    for (int i = 0; i < int(std::size(cases)); ++i)
        sets += (i ? "," : "") + setJson(i + 1, QString::fromUtf8(cases[i].name));
    service.setList("{\"9\":[" + sets + "]}");
    refresh();
    service.setSetReply(Reply::ok("[SHARE]\r\n"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        download(button(0, i));
        EXPECT_EQ(caseFiles(), QStringList{cases[i].file});
        ASSERT_TRUE(QFile::remove(MoreSet::caseFolder() + cases[i].file));
    }
    EXPECT_EQ(QDir(root.programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Corvid"});
    EXPECT_EQ(QDir(root.programDir() + "/Corvid").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"case"});
}

// Only a whole set is stored; a failed download leaves nothing, and the button works again.
TEST_F(MoreSetTest, onlyAWholeSetIsStored)
{
    const QByteArray set = "[SHARE]\r\nAttackMode=2\r\n";
    const struct
    {
        const char *what;
        Reply reply;
    } cases[] = {
        {"a redirect", Reply::redirect("http://127.0.0.1:1/set.zeq")},
        {"an HTML page", Reply::ok("<html><body>maintenance</body></html>")},
        {"an error page", Reply::withStatus(500, set)},
        {"cut short", Reply::endingWith(Reply::CutShort, set + QByteArray(100, 'x'))},
        {"a NUL byte", Reply::ok(set + QByteArray(1, '\0') + "x")},
        {"over 1 MiB", Reply::ok(set + QByteArray(MoreSet::MaxSetBytes, 'x'))},
    };
    service.setList("{\"9\":[" + setJson(17, "fast") + "]}");
    refresh();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service.setSetReply(c.reply);
        const ModalRecord box = download(button(0, 0));
        EXPECT_TRUE(box.labels.contains("down failed")) << qPrintable(box.labels.join(','));
        EXPECT_EQ(caseFiles(), QStringList());
        EXPECT_TRUE(button(0, 0)->isEnabled());
    }
    EXPECT_EQ(service.setIds().size(), int(std::size(cases)));
}

// A set cut by a full disk is no set: nothing is stored and the download says it failed; with
// room the next download stores it whole.
TEST_F(MoreSetTest, aSetCutByAFullDiskIsNotStored)
{
    const QByteArray set = "[SHARE]\r\nAttackMode=2\r\n";
    service.setList("{\"9\":[" + setJson(17, "fast") + "]}");
    refresh();
    service.setSetReply(Reply::ok(set));
    {
        TraceCapture traces;
        FileSizeLimit fullDisk(set.size() / 2);
        const ModalRecord box = download(button(0, 0));
        EXPECT_TRUE(box.labels.contains("down failed")) << qPrintable(box.labels.join(','));
        EXPECT_TRUE(
            traces.anyLineContains("shared sets: " + MoreSet::caseFolder() + "fast.zeq cannot be written"));
    }
    EXPECT_EQ(QDir(MoreSet::caseFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(button(0, 0)->isEnabled());

    const ModalRecord box = download(button(0, 0));
    EXPECT_TRUE(box.labels.contains("down finished")) << qPrintable(box.labels.join(','));
    EXPECT_EQ(caseFile("fast.zeq"), set);
}

// Each answer is handled as what it was asked for, and the end of a download does not reach
// for the button of a list the refresh replaced.
TEST_F(MoreSetTest, aRefreshDuringADownloadKeepsTheAnswersApart)
{
    service.setList("{\"9\":[" + setJson(17, "fast") + "]}");
    refresh();
    service.setSetReply(Reply::endingWith(Reply::Stall, "[SHARE]\r\n"));
    QPointer<QPushButton> downloading = button(0, 0);
    ModalAnswerer answerer;
    answerer.press(QStringLiteral("btnOk"));
    downloading->click();
    ASSERT_TRUE(responder.waitForRequests(2));
    EXPECT_FALSE(downloading->isEnabled());

    service.setList("{\"5\":[" + setJson(18, "slow") + "]}");
    window.refreshList();
    QElapsedTimer patience;
    patience.start();
    while (tabs()->count() == 0 && patience.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(captions(), QStringList{"5本"});
    EXPECT_TRUE(downloading.isNull());

    clock.advance(MoreSet::TimeoutMs + 1); // the download gives up
    settle();
    EXPECT_TRUE(answerer.last().labels.contains("down failed"));
    EXPECT_EQ(caseFiles(), QStringList());
    EXPECT_EQ(captions(), QStringList{"5本"});
    EXPECT_TRUE(button(0, 0)->isEnabled());
}
