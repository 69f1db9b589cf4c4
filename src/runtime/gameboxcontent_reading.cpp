// Shield, attack watch and screen reading of the box content: the march list, remaining times,
// the top bar's amounts, the shield's time bar and the ways to raise a shield.
#include "runtime/gameboxcontent.h"

#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"

#include <QDebug>
#include <limits>

namespace {
// The march list at the world map's left: five rows.
constexpr int kMarchRows = GameAcct::kRankSlotCount;
constexpr int kRowProbeTop = 108;
constexpr int kRowProbePitch = 49;
const char kRowProbe[] = "014e93-0f0f0f|053e70-0f0f0f";
const char kLeagueMark[] = "e8cf8c-0f0f0f|e59201-0f0f0f|bd8751-0f0f0f|8898a9-0f0f0f";
const char kListToggle[] = "c2f500-0f0f0f|c1e22d-0f0f0f";
enum Dictionary { MarchStates = 0, MarchTimes = 1, RemainingTimes = 2 };

// The shield's time bar spans 282 pixels for 8 hours.
const char kShieldBar[] = "024578-1f1f2f";
constexpr double kShieldBarPixels = 282.0;
constexpr int kShieldBarSeconds = 28800;
// Shield item rows of the city status panel and how long each item's shield holds.
constexpr int kCoverRowTop = 201;
constexpr int kCoverRowPitch = 122;
const int kCoverSeconds[] = {28800, 86400, 259200, 604800};
constexpr int kGoldForCover = 500;

const char kAmountGlyphs[] = "r";
const char kProtectedGlyphs[] = "safe_res";
const char kResourceKindMark[] = "A3A3A3-5C5C5C";
constexpr int kAttackRepeatSeconds = 5;

int nowSecs()
{
    return int(QTool::currentSecs());
}

// now + seconds, kept within the range of a time of the account.
int secondsFromNow(qint64 seconds)
{
    return int(qMin<qint64>(nowSecs() + seconds, std::numeric_limits<int>::max()));
}
} // namespace

int marchStatusOfText(const QString &text)
{
    const auto holds = [&text](const char *a, const char *b) {
        return text.contains(QString::fromUtf8(a)) || text.contains(QString::fromUtf8(b));
    };
    if (holds("扎", "营"))
        return 2;
    if (holds("采", "集"))
        return 3;
    if (holds("返", "回"))
        return 4;
    if (text.contains(QString::fromUtf8("到")))
        return 1;
    return 3;
}

int durationTextToSeconds(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    digits.remove(QLatin1Char('d'));
    if (digits.size() <= 5)
        return 0;
    const auto number = [](const QString &part) {
        return qint64(part.toInt(nullptr, 10));
    };
    const qint64 days = digits.size() >= 7 ? number(digits.left(digits.size() - 6)) * 86400 : 0;
    const QString clock = digits.right(6);
    const qint64 seconds =
        number(clock.mid(4, 2)) + 60 * number(clock.mid(2, 2)) + 3600 * number(clock.mid(0, 2)) + days;
    // A misread day count must not wrap round to a time in the past.
    return int(qBound<qint64>(0, seconds, std::numeric_limits<int>::max()));
}

QList<RankSlot *> GameBoxContent::readRankSlots()
{
    GameAcct *acct = currentAcct();
    if (!acct)
        return {};
    if (colorCount(76, 202, 91, 222, kListToggle) > 1) {
        m_dm->clickAt(76, 212, 1, 30);
        sleepMs(500);
    }
    for (int i = 0; i < kMarchRows; ++i)
        acct->setRankSlot(i, RankSlot(-1, i, 0, 0));
    int rows = 0;
    for (int i = 0; i < kMarchRows; ++i) {
        const int y = kRowProbeTop + i * kRowProbePitch;
        if (colorCount(135, y, 197, y + 30, kRowProbe) > 5)
            ++rows;
    }
    useScreenInput();
    acct->setRuntimeValue(QStringLiteral("CollectingLeagueField"), false);
    for (int j = 0; j < rows; ++j) {
        RankSlot slot = readRankSlot(j);
        const int y = 109 + 48 * j;
        slot.setLeagueFlag(colorCount(10, y, 28, y + 20, kLeagueMark) > 4 ? 1 : 0);
        if (slot.leagueFlag())
            acct->setRuntimeValue(QStringLiteral("CollectingLeagueField"), true);
        acct->setRankSlot(j, slot);
    }
    acct->setRankUsed(rows);
    acct->updateTimeMarkers();
    return acct->rankSlots();
}

RankSlot GameBoxContent::readRankSlot(int row)
{
    m_dm->UseDict(MarchStates);
    m_dm->SetExactOcr(0);
    const qint64 now = QTool::currentSecs();
    const QString stateText =
        m_dm->Ocr(34, 48 * row + 107, 127, 48 * row + 129, QStringLiteral("BFC0C0-3F3F3F"), 0.8);
    const int state = marchStatusOfText(stateText);
    m_dm->UseDict(MarchTimes);
    m_dm->SetExactOcr(0);
    const QString timeText =
        m_dm->Ocr(32, 48 * row + 124, 132, 48 * row + 142, QStringLiteral("B3B3B3-4C4C4C"), 0.8);
    const int secs = durationTextToSeconds(timeText);
    qDebug().noquote() << QStringLiteral("rank ocr ") + stateText + QStringLiteral("  ") << secs
                       << QStringLiteral("  ocrText ") + timeText +
                              QStringLiteral("  ======================= ");
    const bool kept = m_properties->boolValue(QStringLiteral("ManualLoginAcct"));
    return RankSlot(kept ? int(qMin<qint64>(now + secs, std::numeric_limits<int>::max())) : 0, row, 0, state);
}

int GameBoxContent::ocrRegion(int index)
{
    m_dm->UseDict(RemainingTimes);
    m_dm->SetExactOcr(1);
    const QRect region =
        index == 1 ? QRect(QPoint(300, 568), QPoint(406, 591)) : QRect(QPoint(288, 546), QPoint(393, 569));
    const QString text = m_dm->Ocr(region.left(), region.top(), region.right(), region.bottom(),
                                   QStringLiteral("D1D1D0-2E2E2F"), 0.8);
    const int secs = durationTextToSeconds(text);
    m_dm->Capture(region.left(), region.top(), region.right(), region.bottom(),
                  QStringLiteral("%1.bmp").arg(QTool::currentSecs()));
    return secs;
}

void GameBoxContent::countResources()
{
    GameAcct *acct = currentAcct();
    if (!acct || !isRunning() || !isMainScene())
        return;
    const QString glyphs = QString::fromLatin1(kAmountGlyphs);
    const QString amount1 = m_vesk->ocrText(102, 9, 169, 30, glyphs, 0.8);
    const QString amount2 = m_vesk->ocrText(196, 9, 263, 30, glyphs, 0.8);
    int kinds = 2;
    QString amount3, amount4;
    if (colorCount(270, 11, 285, 29, kResourceKindMark) >= 6) {
        kinds = 3;
        amount3 = m_vesk->ocrText(291, 9, 358, 30, glyphs, 0.8);
    }
    if (colorCount(361, 11, 376, 29, kResourceKindMark) > 5)
        ++kinds;
    if (kinds == 4)
        amount4 = m_vesk->ocrText(384, 9, 451, 30, glyphs, 0.8);
    acct->setAmountText1(amount1);
    acct->setAmountText2(amount2);
    acct->setAmountText3(amount3);
    acct->setAmountText4(amount4);

    if (m_properties->boolValue(QStringLiteral("CountNormalResource"))) {
        m_dm->clickAt(116, 18, 1, 30);
        sleepMs(500);
        const int step = 515 / kinds;
        QStringList protectedAmounts;
        for (int i = 0; i < kinds && isRunning(); ++i) {
            m_dm->clickAtPoint(QPoint(62 + i * step, 87), 1, 30);
            sleepMs(400);
            protectedAmounts << m_vesk->ocrText(267, 125, 341, 148, QString::fromLatin1(kProtectedGlyphs),
                                                0.8);
        }
        if (isRunning()) {
            const QString none = QStringLiteral("0");
            acct->setProtectedAmount1(protectedAmounts.value(0));
            acct->setProtectedAmount2(protectedAmounts.value(1));
            acct->setProtectedAmount3(protectedAmounts.size() < 3 ? none : protectedAmounts.at(2));
            acct->setProtectedAmount4(protectedAmounts.size() < 4 ? none : protectedAmounts.at(3));
            m_dm->clickAt(27, 28, 1, 30);
            sleepMs(500);
        }
    }
    acct->setResourceTime(nowSecs());
}

bool GameBoxContent::readShieldEndTime()
{
    const QList<QPoint> points =
        m_dm->findMultiColorPoints(118, 161, 407, 190, QString::fromLatin1(kShieldBar), 1.0, 0);
    if (points.isEmpty())
        return false;
    const int minX = pointsMinX(points);
    const int maxX = pointsMaxX(points);
    GameAcct *acct = currentAcct();
    if (acct && minX < maxX)
        acct->setShieldEndTime(secondsFromNow(qint64((maxX - minX) / kShieldBarPixels * kShieldBarSeconds)));
    return true;
}

QPoint GameBoxContent::findCoverItemRow(int &row)
{
    row = -1;
    QPoint found(-1, -1);
    for (int r = 0; r < 4; ++r) {
        const int y = kCoverRowTop + r * kCoverRowPitch;
        if (colorCount(432, y, 482, y + 20, "ddde00-0f0f0f") < 4) {
            found = QPoint(432, y);
            row = r;
            break;
        }
    }
    useScreenInput();
    return found;
}

int GameBoxContent::openCover()
{
    GameAcct *acct = currentAcct();
    if (!acct || nowSecs() < acct->shieldEndTime())
        return 0;
    clickAtXY(242, 191); // the own castle in the city's home screen
    const QPoint status = findPicAt(241, 182, 324, 250, "ab_city_status.bmp", 0.8);
    if (status.x() <= 0) {
        debugLog(QStringLiteral("not found city status"));
        return 1;
    }
    clickAt(status);
    if (!waitPanelResponse())
        return 1;
    if (readShieldEndTime()) { // a shield is up; its end time is stored now
        clickBack();
        return 1;
    }
    m_dm->clickAt(476, 122, 1, 30);
    sleepMs(200);
    int row = -1;
    const QPoint item = findCoverItemRow(row);
    const QString coverEnd = QStringLiteral("coverEndTime");
    if (item.x() > 0) {
        clickAt(item);
        clickBack();
        if (row >= 0 && row < 4 && readShieldEndTime())
            acct->setRuntimeValue(coverEnd, secondsFromNow(kCoverSeconds[row]));
    } else {
        const bool goldAllowed = m_properties->boolValue(QStringLiteral("AutoOpenCoverAllowUseGold"));
        if (goldAllowed && acct->gold() > kGoldForCover) {
            m_dm->clickAt(439, 202, 1, 30);
            sleepMs(200);
            m_dm->clickAt(250, 426, 1, 30);
            sleepMs(200);
            clickBack();
            if (readShieldEndTime())
                acct->setRuntimeValue(coverEnd, secondsFromNow(kCoverSeconds[0]));
        } else {
            if (goldAllowed)
                m_logger->logLevel1(tr("has no enough gold to open cover"));
            clickBack();
        }
    }
    clickBack();
    return 1;
}

int GameBoxContent::checkBeAttacked()
{
    GameAcct *acct = currentAcct();
    if (!acct || !m_properties->boolValue(QStringLiteral("AutoOpenCoverWhenBeAttacked")))
        return 0;
    const int now = nowSecs();
    if (now < acct->shieldEndTime())
        return 0;
    const QString lastLook = QStringLiteral("prevCheckAttackInterval");
    if (qAbs(qint64(now) - acct->runtimeInt(lastLook)) <= kAttackRepeatSeconds)
        return 0;
    acct->setRuntimeValue(lastLook, now);
    if (!findsPic(453, 403, 482, 420, "ab_be_attacked.bmp", 0.8))
        return 0;
    const int before = colorCount(508, 281, 517, 303, "c61a08-5f3f3f");
    sleepMs(1000);
    const int after = colorCount(508, 281, 517, 303, "c61a08-5f3f3f");
    if (before <= 49 && after <= 49)
        return 0;
    clickAtXY(463, 385);
    waitAttackPanel();
    if (colorCount(187, 587, 218, 609, "624200-0f0f0f|574901-0f0f0f|494c00-0f0f0f") <= 299) {
        clickBack();
        return 0;
    }
    m_dm->clickAt(187, 587, 1, 30);
    sleepMs(200);
    m_dm->clickAt(220, 447, 1, 30);
    sleepMs(200);
    const bool attacked = findsPic(124, 118, 164, 509, "ab_attack_when_being_footed.bmp", 0.8);
    clickBack();
    if (!attacked)
        return 0;
    m_logger->logLevel0(tr("is being attack,try open cover"));
    enterCityView();
    slideLeftTop(1);
    openCover();
    return 1;
}

int GameBoxContent::askHelp()
{
    if (isAborted() || !isRunning())
        return 0;
    const bool task = hasTaskIcon();
    const bool topBar = hasTopBarIcon();
    if (!task || !topBar)
        return 0;
    if (m_properties->boolValue(QStringLiteral("AutoAskHelp"))) {
        const QList<QPoint> buttons =
            m_vesk->findPics(88, 124, 406, 486, QStringLiteral("ab_ask_help.bmp"), 0.8);
        for (const QPoint &button : buttons)
            m_dm->clickAtPoint(button + QPoint(10, 10), 1, 30);
    }
    return 1;
}
