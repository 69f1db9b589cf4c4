#include "device/tssoft.h"

#include "device/qdmsoft.h"

#include "platform/clock.h"
#include "platform/dispatchdriver.h"

#include <QDebug>
#include <QStringList>

namespace {
// Dispatch ids of the "ts.tssoft" methods in use.
enum TsId : int {
    BindWindow = 1,
    BindWindowEx = 2,
    UnBindWindow = 3,
    KeyDown = 4,
    KeyUp = 5,
    KeyPress = 6,
    LeftDown = 7,
    LeftUp = 8,
    LeftClick = 9,
    MoveTo = 10,
    FindPic = 11,
    RightDown = 13,
    FindColor = 16,
    RightUp = 17,
    SetPath = 20,
    KeyPressChar = 25,
    MoveR = 29,
    Ver = 30,
    WheelDown = 33,
    Capture = 35,
    Ocr = 39,
    SetDict = 40,
    UseDict = 41,
    FindPicEx = 48,
    FindStrEx = 49,
    FindColorEx = 57,
    FindWindow = 62,
    FindWindowByProcessId = 64,
    GetClientRect = 66,
    GetWindowProcessId = 76,
    GetWindowProcessPath = 77,
    GetWindowTitle = 80,
    MoveWindow = 81,
    SetWindowState = 85,
    IsBind = 114,
    SetShowErrorMsg = 128,
    FindPicExS = 140,
    SetDictPwd = 141,
    SetPicPwd = 142,
    LeftDoubleClick = 143,
    GetScreenData = 149,
    FindMultiColor = 156,
    FindMultiColorEx = 157,
};

const char kProgId[] = "ts.tssoft";

// The screen the margin finders clamp to.
constexpr int kScreenWidth = 517;
constexpr int kScreenHeight = 642;
constexpr int kPictureMargin = 10;

} // namespace

TSSoft::TSSoft(QObject *parent) : QObject(parent), m_driver(std::make_unique<DispatchDriver>())
{
    const bool created = m_driver->createDispatch(QString::fromLatin1(kProgId));
    qDebug() << "create ts result" << (created ? 1 : 0);
    qDebug().noquote() << Ver();
    qDebug() << "success ";
}

TSSoft::~TSSoft()
{
    m_driver->releaseDispatch();
}

QList<QPoint> TSSoft::parsePointList(const QString &text)
{
    // The same text as the dm plug-in answers for its multi-colour search.
    return Qdmsoft::parseXYLists(text);
}

QList<QPoint> TSSoft::parsePointTriples(const QString &text)
{
    QList<QPoint> points;
    if (text.isEmpty())
        return points;
    for (const QString &item : text.split(QLatin1Char('|'))) {
        const QStringList fields = item.split(QLatin1Char(','));
        if (fields.size() == 3)
            points << QPoint(fields.at(1).toInt(), fields.at(2).toInt());
    }
    return points;
}

bool TSSoft::isCreated() const
{
    return m_driver->isCreated();
}

bool TSSoft::call(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) const
{
    return m_driver->invoke(dispatchId, args, result);
}

int TSSoft::callInt(int dispatchId, QVector<DispatchValue> args) const
{
    DispatchValue result;
    call(dispatchId, args, result);
    return result.toInt();
}

QString TSSoft::callText(int dispatchId, QVector<DispatchValue> args) const
{
    DispatchValue result;
    call(dispatchId, args, result);
    return result.toText();
}

QPoint TSSoft::callPoint(int dispatchId, QVector<DispatchValue> args) const
{
    args << DispatchValue::out() << DispatchValue::out();
    DispatchValue result;
    if (!call(dispatchId, args, result))
        return {};
    return QPoint(args.at(args.size() - 2).toInt(), args.last().toInt());
}

int TSSoft::BindWindow(int hwnd, const QString &display, const QString &mouse, const QString &keypad,
                       int mode)
{
    return callInt(TsId::BindWindow, {hwnd, display, mouse, keypad, mode});
}

int TSSoft::BindWindowEx(int hwnd, const QString &display, const QString &mouse, const QString &keypad,
                         const QString &publicDesc, int mode)
{
    return callInt(TsId::BindWindowEx, {hwnd, display, mouse, keypad, publicDesc, mode});
}

int TSSoft::UnBindWindow()
{
    return callInt(TsId::UnBindWindow, {});
}

int TSSoft::IsBind(int hwnd)
{
    return callInt(TsId::IsBind, {hwnd});
}

int TSSoft::SetWindowState(int hwnd, int flag)
{
    return callInt(TsId::SetWindowState, {hwnd, flag});
}

int TSSoft::MoveWindow(int hwnd, int x, int y)
{
    return callInt(TsId::MoveWindow, {hwnd, x, y});
}

int TSSoft::FindWindow(const QString &className, const QString &title)
{
    return callInt(TsId::FindWindow, {className, title});
}

int TSSoft::FindWindowByProcessId(int processId, const QString &className, const QString &title)
{
    return callInt(TsId::FindWindowByProcessId, {processId, className, title});
}

int TSSoft::GetWindowProcessId(int hwnd)
{
    return callInt(TsId::GetWindowProcessId, {hwnd});
}

QString TSSoft::GetWindowProcessPath(int hwnd)
{
    return callText(TsId::GetWindowProcessPath, {hwnd});
}

QString TSSoft::GetWindowTitle(int hwnd)
{
    return callText(TsId::GetWindowTitle, {hwnd});
}

int TSSoft::GetClientRect(int hwnd, int &x1, int &y1, int &x2, int &y2)
{
    QVector<DispatchValue> args{hwnd, DispatchValue::out(), DispatchValue::out(), DispatchValue::out(),
                                DispatchValue::out()};
    DispatchValue result;
    call(TsId::GetClientRect, args, result);
    x1 = args.at(1).toInt();
    y1 = args.at(2).toInt();
    x2 = args.at(3).toInt();
    y2 = args.at(4).toInt();
    return result.toInt();
}

int TSSoft::Capture(int x1, int y1, int x2, int y2, const QString &file)
{
    return callInt(TsId::Capture, {x1, y1, x2, y2, file});
}

const uchar *TSSoft::GetScreenData(int x1, int y1, int x2, int y2)
{
    QVector<DispatchValue> args{x1, y1, x2, y2};
    DispatchValue result;
    call(TsId::GetScreenData, args, result);
    return static_cast<const uchar *>(result.toAddress());
}

int TSSoft::GetColorNum(int x1, int y1, int x2, int y2, const QString &color, double sim)
{
    // The ts plug-in has no colour count, so the wrapper counts over the screen data. The
    // similarity is not used: the colours' own deviations decide.
    Q_UNUSED(sim)
    if (x2 <= x1 || y2 <= y1)
        return 0;
    const uchar *data = GetScreenData(x1, y1, x2, y2);
    if (!data)
        return 0;
    // Each "|" item is a colour and its deviation; a part that is missing or not six characters
    // long reads as "000000". A pixel is counted once for every item it matches.
    struct Item
    {
        int rgb[3];
        int deviation[3];
    };
    auto channels = [](const QString &part, int out[3]) {
        const QString hex = part.size() == 6 ? part : QStringLiteral("000000");
        for (int c = 0; c < 3; ++c)
            out[c] = hex.mid(c * 2, 2).toInt(nullptr, 16);
    };
    QVector<Item> items;
    for (const QString &text : color.split(QLatin1Char('|'))) {
        const QStringList parts = text.split(QLatin1Char('-'));
        Item item{};
        channels(parts.value(0), item.rgb);
        channels(parts.value(1), item.deviation);
        items << item;
    }
    const int pixels = (x2 - x1) * (y2 - y1);
    int count = 0;
    for (int i = 0; i < pixels; ++i) {
        const uchar *pixel = data + i * 4;
        for (const Item &item : qAsConst(items)) {
            bool matches = true;
            for (int c = 0; c < 3 && matches; ++c)
                matches = qAbs(int(pixel[c + 1]) - item.rgb[c]) <= item.deviation[c];
            if (matches)
                ++count;
        }
    }
    return count;
}

int TSSoft::GetScreenDataBmp(int x1, int y1, int x2, int y2, const uchar *&data, int &size)
{
    GetScreenData(x1, y1, x2, y2);
    data = nullptr;
    size = 0;
    return 0;
}

QPoint TSSoft::FindColor(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir)
{
    return callPoint(TsId::FindColor, {x1, y1, x2, y2, color, sim, dir});
}

QString TSSoft::FindColorEx(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir)
{
    return callText(TsId::FindColorEx, {x1, y1, x2, y2, color, sim, dir});
}

QPoint TSSoft::FindMultiColor(int x1, int y1, int x2, int y2, const QString &shape, double sim, int dir)
{
    QString firstColor, offsetList;
    Qdmsoft::splitMultiColor(shape, firstColor, offsetList);
    return callPoint(TsId::FindMultiColor, {x1, y1, x2, y2, firstColor, offsetList, sim, dir});
}

QList<QPoint> TSSoft::findMultiColorPoints(int x1, int y1, int x2, int y2, const QString &shape, double sim,
                                           int dir)
{
    QString firstColor, offsetList;
    Qdmsoft::splitMultiColor(shape, firstColor, offsetList);
    return parsePointList(
        callText(TsId::FindMultiColorEx, {x1, y1, x2, y2, firstColor, offsetList, sim, dir}));
}

QPoint TSSoft::FindPic(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                       double sim, int dir)
{
    return callPoint(TsId::FindPic, {x1, y1, x2, y2, pics, deltaColor, sim, dir});
}

QString TSSoft::FindPicEx(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                          double sim, int dir)
{
    return callText(TsId::FindPicEx, {x1, y1, x2, y2, pics, deltaColor, sim, dir});
}

QList<QPoint> TSSoft::findPicPoints(int x1, int y1, int x2, int y2, const QString &pics,
                                    const QString &deltaColor, double sim, int dir)
{
    return parsePointTriples(FindPicEx(x1, y1, x2, y2, pics, deltaColor, sim, dir));
}

QString TSSoft::FindPicExS(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                           double sim, int dir)
{
    return callText(TsId::FindPicExS, {x1, y1, x2, y2, pics, deltaColor, sim, dir});
}

QPoint TSSoft::findPicAround(int x1, int y1, int x2, int y2, const QString &pic, const QString &deltaColor,
                             double sim)
{
    // Compared before the margin is added, so no number near the integer limits wraps.
    const int left = x1 <= kPictureMargin ? 0 : x1 - kPictureMargin;
    const int top = y1 <= kPictureMargin ? 0 : y1 - kPictureMargin;
    const int right = x2 >= kScreenWidth - kPictureMargin ? kScreenWidth : x2 + kPictureMargin;
    const int bottom = y2 >= kScreenHeight - kPictureMargin ? kScreenHeight : y2 + kPictureMargin;
    if (!isCreated())
        return QPoint(-1, -1);
    return FindPic(left, top, right, bottom, pic, deltaColor, sim, 0);
}

bool TSSoft::hasPicAround(int x1, int y1, int x2, int y2, const QString &pic, const QString &deltaColor,
                          double sim)
{
    return findPicAround(x1, y1, x2, y2, pic, deltaColor, sim).x() >= 0;
}

QString TSSoft::FindStrEx(int x1, int y1, int x2, int y2, const QString &texts, const QString &color,
                          double sim)
{
    return callText(TsId::FindStrEx, {x1, y1, x2, y2, texts, color, sim});
}

QList<QPoint> TSSoft::findStrPoints(int x1, int y1, int x2, int y2, const QString &texts,
                                    const QString &color, double sim)
{
    return parsePointTriples(FindStrEx(x1, y1, x2, y2, texts, color, sim));
}

QString TSSoft::Ocr(int x1, int y1, int x2, int y2, const QString &color, double sim)
{
    return callText(TsId::Ocr, {x1, y1, x2, y2, color, sim});
}

int TSSoft::SetDict(int index, const QString &file)
{
    return callInt(TsId::SetDict, {index, file});
}

int TSSoft::UseDict(int index)
{
    return callInt(TsId::UseDict, {index});
}

int TSSoft::SetPath(const QString &path)
{
    return callInt(TsId::SetPath, {path});
}

int TSSoft::SetShowErrorMsg(int show)
{
    return callInt(TsId::SetShowErrorMsg, {show});
}

QString TSSoft::Ver()
{
    return callText(TsId::Ver, {});
}

int TSSoft::SetDictPwd(const QString &password)
{
    return callInt(TsId::SetDictPwd, {password});
}

int TSSoft::SetPicPwd(const QString &password)
{
    return callInt(TsId::SetPicPwd, {password});
}

int TSSoft::MoveTo(int x, int y)
{
    return callInt(TsId::MoveTo, {x, y});
}

int TSSoft::MoveToPoint(const QPoint &point)
{
    return MoveTo(point.x(), point.y());
}

int TSSoft::MoveR(int dx, int dy)
{
    return callInt(TsId::MoveR, {dx, dy});
}

int TSSoft::LeftClick()
{
    return callInt(TsId::LeftClick, {});
}

int TSSoft::LeftDoubleClick()
{
    return callInt(TsId::LeftDoubleClick, {});
}

int TSSoft::LeftDown()
{
    return callInt(TsId::LeftDown, {});
}

int TSSoft::LeftUp()
{
    return callInt(TsId::LeftUp, {});
}

int TSSoft::RightDown()
{
    return callInt(TsId::RightDown, {});
}

int TSSoft::RightUp()
{
    return callInt(TsId::RightUp, {});
}

int TSSoft::WheelDown()
{
    return callInt(TsId::WheelDown, {});
}

int TSSoft::clickAt(int x, int y, int times, int delayMs)
{
    MoveTo(x, y);
    Clock::instance().sleepMs(delayMs);
    for (int i = 0; i < times; ++i) {
        LeftClick();
        Clock::instance().sleepMs(delayMs);
    }
    return 1;
}

int TSSoft::clickAtPoint(const QPoint &point, int times, int delayMs)
{
    return clickAt(point.x(), point.y(), times, delayMs);
}

int TSSoft::KeyDown(int virtualKey)
{
    return callInt(TsId::KeyDown, {virtualKey});
}

int TSSoft::KeyPress(int virtualKey)
{
    return callInt(TsId::KeyPress, {virtualKey});
}

int TSSoft::KeyUp(int virtualKey)
{
    return callInt(TsId::KeyUp, {virtualKey});
}

int TSSoft::KeyPressChar(const QString &key)
{
    return callInt(TsId::KeyPressChar, {key});
}

int TSSoft::KeyPressStr(const QString &key)
{
    return callInt(TsId::KeyPressChar, {key});
}

int TSSoft::EnableMouseSync(int, int)
{
    return 0;
}

QString TSSoft::EnumWindowSuper(const QString &, int, int, const QString &, int, int, int)
{
    return {};
}

int TSSoft::FindWindowSuper(const QString &, int, int, const QString &, int, int)
{
    return 0;
}

int TSSoft::FreePic(const QString &)
{
    return 0;
}

int TSSoft::GetLastError()
{
    return 0;
}

int TSSoft::ImageToBmp(const QString &, const QString &)
{
    return 0;
}

int TSSoft::SetDisplayDelay(int)
{
    return 0;
}

int TSSoft::SetDisplayInput(const QString &)
{
    return 0;
}

int TSSoft::SetExactOcr(int)
{
    return 0;
}
