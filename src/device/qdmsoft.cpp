#include "device/qdmsoft.h"

#include "core/debuglog.h"
#include "platform/clock.h"
#include "platform/dispatchdriver.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <atomic>

namespace {
// Dispatch ids of the "dm.dmsoft" methods in use.
enum DmId : int {
    Ver = 1,
    SetPath = 2,
    Ocr = 3,
    UseDict = 9,
    Capture = 13,
    LeftClick = 17,
    LeftDown = 21,
    LeftUp = 22,
    MoveTo = 25,
    MoveR = 26,
    UnBindWindow = 31,
    SetShowErrorMsg = 51,
    MoveWindow = 53,
    GetWindowTitle = 68,
    SetWindowState = 70,
    FreePic = 95,
    SetDict = 107,
    FindMultiColor = 131,
    FindMultiColorEx = 132,
    SetExactOcr = 145,
    SetDisplayInput = 149,
    BindWindowEx = 153,
    FindWindow = 162,
    GetWindowProcessId = 183,
    GetWindowProcessPath = 184,
    ImageToBmp = 190,
    GetColorNum = 202,
    GetLastError = 205,
    FindWindowByProcessId = 214,
    FindWindowSuper = 219,
    KeyPressChar = 237,
    EnableMouseSync = 241,
    IsBind = 254,
    SetDisplayDelay = 255,
    FindPicExS = 268,
    GetScreenDataBmp = 273,
    EnumWindowSuper = 306,
};

const char kProgId[] = "dm.dmsoft";

std::atomic<Qdmsoft *> g_instance{nullptr};
QMutex g_instanceMutex;
} // namespace

Qdmsoft::Qdmsoft(QObject *parent) : QObject(parent), m_driver(std::make_unique<DispatchDriver>())
{
    // Making "dm.dmsoft" creatable from the plug-in's files (AutomationPlugin::folder) is the
    // dispatch layer's part; the program registers nothing itself.
    const bool created = m_driver->createDispatch(QString::fromLatin1(kProgId));
    debugLog(QStringLiteral("create dm result %1").arg(created ? 1 : 0));
}

Qdmsoft::~Qdmsoft()
{
    m_driver->releaseDispatch();
}

Qdmsoft *Qdmsoft::instance()
{
    Qdmsoft *existing = g_instance.load(std::memory_order_acquire);
    if (existing)
        return existing;
    QMutexLocker lock(&g_instanceMutex);
    existing = g_instance.load(std::memory_order_relaxed);
    if (!existing) {
        existing = new Qdmsoft;
        g_instance.store(existing, std::memory_order_release);
        qDebug().noquote() << existing->Ver();
    }
    return existing;
}

void Qdmsoft::releaseInstance()
{
    QMutexLocker lock(&g_instanceMutex);
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

QList<QPoint> Qdmsoft::parseXYLists(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return {};
    const QStringList xs = parts.at(0).split(QLatin1Char(','));
    const QStringList ys = parts.at(1).split(QLatin1Char(','));
    QList<QPoint> points;
    // Pair up to the shorter list: an x without its y is no point.
    const int count = qMin(xs.size(), ys.size());
    for (int i = 0; i < count; ++i)
        points << QPoint(xs.at(i).toInt(), ys.at(i).toInt());
    return points;
}

void Qdmsoft::splitMultiColor(const QString &shape, QString &firstColor, QString &offsetList)
{
    const int comma = shape.indexOf(QLatin1Char(','));
    firstColor = comma < 0 ? shape : shape.left(comma);
    offsetList = comma < 0 ? QString() : shape.mid(comma + 1);
}

bool Qdmsoft::isCreated() const
{
    return m_driver->isCreated();
}

bool Qdmsoft::call(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) const
{
    return m_driver->invoke(dispatchId, args, result);
}

int Qdmsoft::callInt(int dispatchId, QVector<DispatchValue> args) const
{
    DispatchValue result;
    call(dispatchId, args, result);
    return result.toInt();
}

QString Qdmsoft::callText(int dispatchId, QVector<DispatchValue> args) const
{
    DispatchValue result;
    call(dispatchId, args, result);
    return result.toText();
}

int Qdmsoft::FindWindow(const QString &className, const QString &title)
{
    return callInt(DmId::FindWindow, {className, title});
}

int Qdmsoft::FindWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                             int type2)
{
    return callInt(DmId::FindWindowSuper, {text1, flag1, type1, text2, flag2, type2});
}

int Qdmsoft::FindWindowByProcessId(int processId, const QString &className, const QString &title)
{
    return callInt(DmId::FindWindowByProcessId, {processId, className, title});
}

QString Qdmsoft::EnumWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                                 int type2, int sort)
{
    return callText(DmId::EnumWindowSuper, {text1, flag1, type1, text2, flag2, type2, sort});
}

int Qdmsoft::GetWindowProcessId(int hwnd)
{
    return callInt(DmId::GetWindowProcessId, {hwnd});
}

QString Qdmsoft::GetWindowProcessPath(int hwnd)
{
    return callText(DmId::GetWindowProcessPath, {hwnd});
}

QString Qdmsoft::GetWindowTitle(int hwnd)
{
    return callText(DmId::GetWindowTitle, {hwnd});
}

int Qdmsoft::SetWindowState(int hwnd, int flag)
{
    return callInt(DmId::SetWindowState, {hwnd, flag});
}

int Qdmsoft::MoveWindow(int hwnd, int x, int y)
{
    return callInt(DmId::MoveWindow, {hwnd, x, y});
}

int Qdmsoft::IsBind(int hwnd)
{
    return callInt(DmId::IsBind, {hwnd});
}

int Qdmsoft::BindWindowEx(int hwnd, const QString &display, const QString &mouse, const QString &keypad,
                          const QString &publicDesc, int mode)
{
    return callInt(DmId::BindWindowEx, {hwnd, display, mouse, keypad, publicDesc, mode});
}

int Qdmsoft::UnBindWindow()
{
    return callInt(DmId::UnBindWindow, {});
}

int Qdmsoft::SetDisplayDelay(int ms)
{
    return callInt(DmId::SetDisplayDelay, {ms});
}

int Qdmsoft::EnableMouseSync(int enable, int timeoutMs)
{
    return callInt(DmId::EnableMouseSync, {enable, timeoutMs});
}

int Qdmsoft::GetLastError()
{
    return callInt(DmId::GetLastError, {});
}

QString Qdmsoft::Ver()
{
    return callText(DmId::Ver, {});
}

int Qdmsoft::SetShowErrorMsg(int show)
{
    return callInt(DmId::SetShowErrorMsg, {show});
}

int Qdmsoft::SetPath(const QString &path)
{
    return callInt(DmId::SetPath, {path});
}

int Qdmsoft::SetDict(int index, const QString &file)
{
    return callInt(DmId::SetDict, {index, file});
}

int Qdmsoft::UseDict(int index)
{
    return callInt(DmId::UseDict, {index});
}

int Qdmsoft::SetExactOcr(int exact)
{
    return callInt(DmId::SetExactOcr, {exact});
}

int Qdmsoft::SetDisplayInput(const QString &mode)
{
    return callInt(DmId::SetDisplayInput, {mode});
}

int Qdmsoft::Capture(int x1, int y1, int x2, int y2, const QString &file)
{
    return callInt(DmId::Capture, {x1, y1, x2, y2, file});
}

int Qdmsoft::GetScreenDataBmp(int x1, int y1, int x2, int y2, const uchar *&data, int &size)
{
    QVector<DispatchValue> args{x1, y1, x2, y2, DispatchValue::out(), DispatchValue::out()};
    DispatchValue result;
    call(DmId::GetScreenDataBmp, args, result);
    data = static_cast<const uchar *>(args.at(4).toAddress());
    size = args.at(5).toInt();
    return result.toInt();
}

int Qdmsoft::ImageToBmp(const QString &picture, const QString &bmpFile)
{
    return callInt(DmId::ImageToBmp, {picture, bmpFile});
}

int Qdmsoft::FreePic(const QString &name)
{
    return callInt(DmId::FreePic, {name});
}

int Qdmsoft::GetColorNum(int x1, int y1, int x2, int y2, const QString &color, double sim)
{
    return callInt(DmId::GetColorNum, {x1, y1, x2, y2, color, sim});
}

QPoint Qdmsoft::FindMultiColor(int x1, int y1, int x2, int y2, const QString &shape, double sim, int dir)
{
    QString firstColor, offsetList;
    splitMultiColor(shape, firstColor, offsetList);
    QVector<DispatchValue> args{
        x1, y1, x2, y2, firstColor, offsetList, sim, dir, DispatchValue::out(), DispatchValue::out()};
    DispatchValue result;
    if (!call(DmId::FindMultiColor, args, result))
        return {};
    return QPoint(args.at(8).toInt(), args.at(9).toInt());
}

QList<QPoint> Qdmsoft::findMultiColorPoints(int x1, int y1, int x2, int y2, const QString &shape, double sim,
                                            int dir)
{
    QString firstColor, offsetList;
    splitMultiColor(shape, firstColor, offsetList);
    return parseXYLists(callText(DmId::FindMultiColorEx, {x1, y1, x2, y2, firstColor, offsetList, sim, dir}));
}

QString Qdmsoft::FindPicExS(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                            double sim, int dir)
{
    return callText(DmId::FindPicExS, {x1, y1, x2, y2, pics, deltaColor, sim, dir});
}

QString Qdmsoft::Ocr(int x1, int y1, int x2, int y2, const QString &color, double sim)
{
    return callText(DmId::Ocr, {x1, y1, x2, y2, color, sim});
}

int Qdmsoft::MoveTo(int x, int y)
{
    return callInt(DmId::MoveTo, {x, y});
}

int Qdmsoft::MoveToPoint(const QPoint &point)
{
    return MoveTo(point.x(), point.y());
}

int Qdmsoft::MoveR(int dx, int dy)
{
    return callInt(DmId::MoveR, {dx, dy});
}

int Qdmsoft::LeftClick()
{
    return callInt(DmId::LeftClick, {});
}

int Qdmsoft::LeftDown()
{
    return callInt(DmId::LeftDown, {});
}

int Qdmsoft::LeftUp()
{
    return callInt(DmId::LeftUp, {});
}

int Qdmsoft::KeyPressChar(const QString &key)
{
    return callInt(DmId::KeyPressChar, {key});
}

int Qdmsoft::KeyPressStr(const QString &key)
{
    return callInt(DmId::KeyPressChar, {key});
}

int Qdmsoft::clickAt(int x, int y, int times, int delayMs)
{
    MoveTo(x, y);
    Clock::instance().sleepMs(delayMs);
    for (int i = 0; i < times; ++i) {
        LeftClick();
        Clock::instance().sleepMs(delayMs);
    }
    return 1;
}

int Qdmsoft::clickAtPoint(const QPoint &point, int times, int delayMs)
{
    return clickAt(point.x(), point.y(), times, delayMs);
}
