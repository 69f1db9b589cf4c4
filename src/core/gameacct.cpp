#include "core/gameacct.h"

#include "core/configuration.h"
#include "core/qtool.h"
#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <cmath>

namespace {
// The earliest end time of a list of records: the first record's time whatever it is (so a
// leading 0, a march whose return time is not kept, stays), then any later time of at least 1
// that is earlier.
int earliestEndTime(const QList<int> &endTimes)
{
    int result = -1;
    for (int endTime : endTimes) {
        if (result == -1)
            result = endTime;
        else if (endTime >= 1 && endTime < result)
            result = endTime;
    }
    return result;
}

// Digits grouped by points in threes, as the glyph reader gives a long plain amount ("1.234.567").
const QRegularExpression &groupedDigits()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    return pattern;
}

// The largest amount a text holds: the 64-bit limit cut to the tenth of a million that its short
// form "9223372036854.7M" shows, so an amount that reaches the limit reads back as itself.
constexpr qint64 kAmountLimit = 9223372036854700000LL;

qint64 limitAmount(bool negative)
{
    return negative ? -kAmountLimit : kAmountLimit;
}

// A decimal number text times 10^decimals, truncated; exact for the plain "12.3" forms the game
// shows, so "2.3K" is 2300 and not the 2299 a binary fraction would give. Numbers beyond the
// limit read as the limit.
qint64 scaledDecimal(const QString &text, int decimals)
{
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    static const QRegularExpression decimal(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = decimal.match(text);
    if (match.hasMatch() && (!match.capturedRef(2).isEmpty() || !match.capturedRef(3).isEmpty())) {
        const bool negative = match.capturedRef(1) == QLatin1String("-");
        const QString fractionText =
            match.captured(3).left(decimals).leftJustified(decimals, QLatin1Char('0'));
        const qint64 fraction = decimals > 0 ? fractionText.toLongLong() : 0;
        bool ok = true;
        const qint64 whole = match.capturedRef(2).isEmpty() ? 0 : match.capturedRef(2).toLongLong(&ok);
        if (!ok || whole > (kAmountLimit - fraction) / unit)
            return limitAmount(negative);
        const qint64 value = whole * unit + fraction;
        return negative ? -value : value;
    }
    // Other spellings of a number ("1e3"): read as a real number.
    bool ok = false;
    const double value = text.toDouble(&ok) * double(unit);
    if (!ok || !std::isfinite(value))
        return 0;
    if (std::fabs(value) >= double(kAmountLimit))
        return limitAmount(value < 0);
    return static_cast<qint64>(value);
}
} // namespace

GameAcct::GameAcct(int boxIndex, int acctIndex, const QString &name, const QString &password, QObject *parent)
    : QObject(parent), m_boxIndex(boxIndex), m_acctIndex(acctIndex), m_name(name), m_password(password),
      m_valid(!name.isEmpty() && !password.isEmpty())
{
    for (int i = 0; i < kRankSlotCount; ++i)
        m_rankSlots.append(new RankSlot(-1, i, 0, 0));
    for (int i = 0; i < kProductionSlotCount; ++i)
        m_productionSlots.append(new ProductionSlot);
    for (int i = 0; i < kTimerSlotCount; ++i)
        m_timerSlots.append(new ProductionSlot);
}

GameAcct::~GameAcct()
{
    qDeleteAll(m_rankSlots);
    qDeleteAll(m_productionSlots);
    qDeleteAll(m_timerSlots);
}

QString GameAcct::name() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_name;
}

QString GameAcct::password() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_password;
}

void GameAcct::setName(const QString &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_name = name;
    m_valid = !m_name.isEmpty() && !m_password.isEmpty();
}

void GameAcct::setPassword(const QString &password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = password;
    m_valid = !m_name.isEmpty() && !m_password.isEmpty();
}

bool GameAcct::isValid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_valid;
}

void GameAcct::setValid(bool valid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_valid = valid;
}

int GameAcct::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void GameAcct::setState(int state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
}

bool GameAcct::mirrorFlag() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mirrorFlag;
}

void GameAcct::setMirrorFlag(bool mirrorFlag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mirrorFlag = mirrorFlag;
}

QVariant GameAcct::setting(const QString &key) const
{
    QVariant stored;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stored = m_settings.value(key);
    }
    qDebug().noquote() << key + QStringLiteral("  ") + Configuration::traceText(key, stored);
    return stored.isNull() ? Configuration::instance().defaultValue(key) : stored;
}

void GameAcct::setSetting(const QString &key, const QVariant &value)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_settings.insert(key, value);
    }
    qDebug().noquote() << key + QStringLiteral("  ") + Configuration::traceText(key, value);
}

void GameAcct::clearSettings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.clear();
}

QStringList GameAcct::settingKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings.keys();
}

QVariant GameAcct::runtimeValue(const QString &key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runtimeValues.value(key);
}

void GameAcct::setRuntimeValue(const QString &key, const QVariant &value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runtimeValues.insert(key, value);
}

void GameAcct::addRuntimeInt(const QString &key, int delta)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runtimeValues.insert(key, m_runtimeValues.value(key).toInt() + delta);
}

QStringList GameAcct::runtimeKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runtimeValues.keys();
}

void GameAcct::resetRuntime()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runtimeValues.clear();
        m_state = NotLoggedIn;
        m_rankNum = 0;
        for (QString &text : m_amountTexts)
            text.clear();
        m_rankText.clear();
        m_countText.clear();
        m_shieldEndTime = 0;
        m_collectMarker = 0;
        m_resourceTime = 0;
        m_loginEndTime = 0;
        m_marchEndTime = 0;
        m_rankTotal = 0;
        m_rankUsed = 0;
    }
    resetSlotRecords();
}

void GameAcct::resetSlotRecords()
{
    for (int i = 0; i < m_rankSlots.size(); ++i)
        *m_rankSlots.at(i) = RankSlot(-1, i, 0, 0);
    for (ProductionSlot *slot : m_productionSlots)
        slot->reset();
    for (ProductionSlot *slot : m_timerSlots)
        slot->reset();
}

QString GameAcct::amountText(int i) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_amountTexts.at(i);
}

void GameAcct::setAmountText(int i, const QString &text)
{
    const QString normalised = formatGrouped(text);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_amountTexts.at(i) = normalised;
}

QString GameAcct::protectedAmount(int i) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_protectedAmounts.at(i);
}

void GameAcct::setProtectedAmount(int i, const QString &text)
{
    const QString normalised = formatGrouped(text);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_protectedAmounts.at(i) = normalised;
}

int GameAcct::resourceTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resourceTime;
}

void GameAcct::setResourceTime(int secs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resourceTime = secs;
}

int GameAcct::gold() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gold;
}

void GameAcct::setGold(int gold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gold = gold;
}

QString GameAcct::rankText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rankText;
}

void GameAcct::setRankText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rankText = text;
}

int GameAcct::countValue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_countText.toInt();
}

void GameAcct::setCountText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_countText = text;
}

int GameAcct::rankNum() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rankNum;
}

void GameAcct::setRankNum(int rankNum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rankNum = rankNum;
}

int GameAcct::cycleMark() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cycleMark;
}

void GameAcct::setCycleMark(int secs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cycleMark = secs;
}

int GameAcct::collectMarker() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_collectMarker;
}

void GameAcct::setCollectMarker(int marker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_collectMarker = marker;
}

int GameAcct::shieldEndTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shieldEndTime;
}

void GameAcct::setShieldEndTime(int secs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shieldEndTime = secs;
}

int GameAcct::rankTotal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rankTotal;
}

void GameAcct::setRankTotal(int total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rankTotal = total;
}

int GameAcct::rankUsed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rankUsed;
}

void GameAcct::setRankUsed(int used)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rankUsed = used;
}

int GameAcct::freeRanks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int free = m_rankTotal - m_rankUsed;
    return free < 0 ? kRankSlotCount : free;
}

QList<RankSlot *> GameAcct::rankSlots() const
{
    return m_rankSlots;
}

void GameAcct::setRankSlot(int index, const RankSlot &value)
{
    if (index < 0 || index >= m_rankSlots.size())
        return;
    RankSlot *slot = m_rankSlots.at(index);
    slot->setEndTime(value.endTime());
    slot->setStatus(value.status());
    slot->setLeagueFlag(value.leagueFlag());
    qDebug().noquote()
        << QStringLiteral("%1  rank  %2  %3").arg(slot->index()).arg(slot->status()).arg(slot->endTime());
    qDebug().noquote() << QStringLiteral("xxxxxxx");
}

ProductionSlot *GameAcct::productionSlot(int index) const
{
    return index >= 0 && index < m_productionSlots.size() ? m_productionSlots.at(index) : nullptr;
}

ProductionSlot *GameAcct::thirdListSlot(int index) const
{
    return index >= 0 && index < m_timerSlots.size() ? m_timerSlots.at(index) : nullptr;
}

void GameAcct::updateTimeMarkers()
{
    QList<int> marches;
    for (const RankSlot *slot : m_rankSlots)
        marches.append(slot->endTime());
    QList<int> all = marches;
    for (const ProductionSlot *slot : m_productionSlots)
        all.append(slot->endTime());
    for (const ProductionSlot *slot : m_timerSlots)
        all.append(slot->endTime());
    const int loginEnd = earliestEndTime(all);
    const int marchEnd = earliestEndTime(marches);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginEndTime = loginEnd;
    m_marchEndTime = marchEnd;
}

int GameAcct::loginEndTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginEndTime;
}

int GameAcct::marchEndTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_marchEndTime;
}

int GameAcct::loginWaitSeconds() const
{
    const int endTime = loginEndTime();
    return endTime > 0 ? int(endTime - QTool::currentSecs()) : 0;
}

int GameAcct::secondWaitSeconds() const
{
    const int endTime = marchEndTime();
    return endTime > 0 ? int(endTime - QTool::currentSecs()) : 0;
}

QImage GameAcct::nameImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nameImage;
}

bool GameAcct::saveNameImage(const QImage &image)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nameImage = image;
    }
    if (image.isNull())
        return true;
    const QString folder = Paths::programDir() + QStringLiteral("/Corvid/name/");
    if (!QDir().mkpath(folder))
        return false;
    return image.save(folder + QStringLiteral("%1_%2.bmp").arg(m_boxIndex).arg(m_acctIndex));
}

qint64 GameAcct::parseAmount(const QString &text)
{
    if (text.endsWith(QLatin1Char('M')))
        return scaledDecimal(QString(text).remove(QLatin1Char('M')), 6);
    if (text.endsWith(QLatin1Char('K')))
        return scaledDecimal(QString(text).remove(QLatin1Char('K')), 3);
    // A plain amount; long ones come from the screen with grouping points.
    const QString digits =
        groupedDigits().match(text).hasMatch() ? QString(text).remove(QLatin1Char('.')) : text.trimmed();
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?\\d+$"));
    if (!wholeNumber.match(digits).hasMatch())
        return 0;
    return scaledDecimal(digits, 0);
}

QString GameAcct::formatAmount(qint64 value)
{
    if (value / 1000 == 0)
        return QString::number(value);
    // Whole units and the truncated tenth, in integers: 1200 is "1.2K", never "1.1K". A negative
    // amount is its size behind a minus sign: -1500000 is "-1.5M".
    const bool millions = value > 1000000 || value < -1000000;
    const qint64 unit = millions ? 1000000 : 1000;
    const QLatin1Char suffix(millions ? 'M' : 'K');
    const qint64 whole = value / unit; // never 0 here, so it carries the sign
    const qint64 tenth = qAbs((value % unit) / (unit / 10));
    if (tenth >= 1)
        return QStringLiteral("%1.%2%3").arg(whole).arg(tenth).arg(suffix);
    return QString::number(whole) + suffix;
}

QString GameAcct::formatGrouped(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    // A plain amount is whole: every point in it only groups digits.
    if (groupedDigits().match(text).hasMatch())
        return QString(text).remove(QLatin1Char('.'));
    if (text.count(QLatin1Char('.')) <= 1)
        return text;

    // Drop the points that stand at an end or beside something other than a digit.
    QByteArray bytes = text.toLatin1();
    const auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    for (int i = bytes.size() - 1; i >= 0; --i) {
        if (bytes.at(i) != '.')
            continue;
        const bool atEnd = i == 0 || i == bytes.size() - 1;
        if (atEnd || !isDigit(bytes.at(i + 1)) || !isDigit(bytes.at(i - 1)))
            bytes.remove(i, 1);
    }
    QString result = QString::fromLatin1(bytes);
    if (groupedDigits().match(result).hasMatch())
        return result.remove(QLatin1Char('.'));
    if (result.count(QLatin1Char('.')) <= 1)
        return result;
    // A short form with grouping: only the last point is the decimal point.
    const int last = result.lastIndexOf(QLatin1Char('.'));
    return result.left(last).remove(QLatin1Char('.')) + result.mid(last);
}

QString addInt64Values(const QString &a, const QString &b)
{
    const qint64 x = GameAcct::parseAmount(a);
    const qint64 y = GameAcct::parseAmount(b);
    // Both lie within the limit; a sum beyond it stops at the limit, whose text reads back as it.
    if (y > 0 && x > kAmountLimit - y)
        return GameAcct::formatAmount(kAmountLimit);
    if (y < 0 && x < -kAmountLimit - y)
        return GameAcct::formatAmount(-kAmountLimit);
    return GameAcct::formatAmount(x + y);
}

int compareInt64Values(const QString &a, const QString &b)
{
    const qint64 x = GameAcct::parseAmount(a);
    const qint64 y = GameAcct::parseAmount(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}
