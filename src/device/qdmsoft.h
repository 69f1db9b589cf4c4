#pragma once

#include "platform/dispatchvalue.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>
#include <memory>

class DispatchDriver;

// The program's road to the screen-automation plug-in "dm.dmsoft": window look-ups, window state
// and position, binding to an emulator's render window, captures, colour counts and searches,
// text reading, mouse and keys. There is one process-wide instance (instance()) for the window
// work of the engines, and one instance per box, owned by the box's picture search.
//
// Every operation calls the plug-in method of the same name once, by its dispatch id, and answers
// the plug-in's result unchanged unless said otherwise. When the plug-in object could not be
// created every call answers at once: 0, an empty text, the point (0, 0) or an empty list. The
// arguments follow the plug-in's conventions (rectangles, colour patterns, multi-colour shapes;
// see ColorPattern and MultiColorShape); the flags of its window searches and the folder its
// files lie in are AutomationPlugin's.
//
// The wrapper takes no lock: the plug-in answers each call of an object in turn.
class Qdmsoft : public QObject
{
    Q_OBJECT
public:
    explicit Qdmsoft(QObject *parent = nullptr);
    ~Qdmsoft() override;

    // The process-wide instance, made on first use; safe to call from any thread at once.
    static Qdmsoft *instance();
    // Deletes the process-wide instance (the box manager does so at shutdown); a later
    // instance() makes a new one.
    static void releaseInstance();

    // Reads a point-list result, "x1,x2,...|y1,y2,...": exactly two "|"-separated parts or the
    // list is empty; points pair up to the shorter of the two lists; a text that is not a number
    // reads as 0.
    static QList<QPoint> parseXYLists(const QString &text);

    // A multi-colour shape is the first colour pattern, ",", and the offset list: split at the
    // first ",", the offset list empty when there is none.
    static void splitMultiColor(const QString &shape, QString &firstColor, QString &offsetList);

    bool isCreated() const;

    // Windows (process-wide instance). The flags and types of the two searches are
    // AutomationPlugin::SearchFlag and AutomationPlugin::SearchType.
    int FindWindow(const QString &className, const QString &title);
    int FindWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                        int type2);
    int FindWindowByProcessId(int processId, const QString &className, const QString &title);
    QString EnumWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                            int type2, int sort);
    int GetWindowProcessId(int hwnd);
    QString GetWindowProcessPath(int hwnd);
    QString GetWindowTitle(int hwnd);
    int SetWindowState(int hwnd, int flag);
    int MoveWindow(int hwnd, int x, int y);

    // Binding and settings (box instances).
    int IsBind(int hwnd);
    int BindWindowEx(int hwnd, const QString &display, const QString &mouse, const QString &keypad,
                     const QString &publicDesc, int mode);
    int UnBindWindow();
    int SetDisplayDelay(int ms);
    int EnableMouseSync(int enable, int timeoutMs);
    int GetLastError();
    QString Ver();
    int SetShowErrorMsg(int show);
    int SetPath(const QString &path);
    int SetDict(int index, const QString &file);
    int UseDict(int index);
    int SetExactOcr(int exact);
    int SetDisplayInput(const QString &mode);

    // Captures.
    int Capture(int x1, int y1, int x2, int y2, const QString &file);
    // A complete BMP of the rectangle: its address and byte size, owned by the plug-in and valid
    // until this instance's next GetScreenDataBmp. Null and 0 when the capture failed.
    int GetScreenDataBmp(int x1, int y1, int x2, int y2, const uchar *&data, int &size);
    int ImageToBmp(const QString &picture, const QString &bmpFile);
    int FreePic(const QString &name);

    // Colours and searches.
    int GetColorNum(int x1, int y1, int x2, int y2, const QString &color, double sim);
    // The found point; (-1, -1) when the plug-in found nothing.
    QPoint FindMultiColor(int x1, int y1, int x2, int y2, const QString &shape, double sim, int dir);
    QList<QPoint> findMultiColorPoints(int x1, int y1, int x2, int y2, const QString &shape, double sim,
                                       int dir);
    QString FindPicExS(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                       double sim, int dir);
    QString Ocr(int x1, int y1, int x2, int y2, const QString &color, double sim);

    // Input.
    int MoveTo(int x, int y);
    int MoveToPoint(const QPoint &point);
    int MoveR(int dx, int dy);
    int LeftClick();
    int LeftDown();
    int LeftUp();
    int KeyPressChar(const QString &key);
    int KeyPressStr(const QString &key);
    // Moves to the point, waits delayMs, then clicks `times` times, waiting delayMs after each
    // click. Always 1.
    int clickAt(int x, int y, int times, int delayMs);
    int clickAtPoint(const QPoint &point, int times, int delayMs);

private:
    bool call(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) const;
    int callInt(int dispatchId, QVector<DispatchValue> args) const;
    QString callText(int dispatchId, QVector<DispatchValue> args) const;

    std::unique_ptr<DispatchDriver> m_driver;
};
