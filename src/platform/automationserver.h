#pragma once

#include "platform/dispatchobject.h"
#include "platform/ocrdictionary.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <memory>

class MultiColorShape;
class DesktopWindow;
struct WindowInputEvent;

// Our own screen-automation server, served under the programmatic ids "dm.dmsoft" and
// "ts.tssoft" (the two interfaces differ only in their dispatch ids and in a few methods).
// An instance binds to one window of the simulated desktop: captures read the window's frame
// source, input goes to its input sink.
//
// Every call goes through invoke(), which holds the instance's own mutex for the whole call, so
// one instance used from several threads answers one call at a time, and two instances never wait
// for each other.
//
// Conventions that callers rely on (each is kept in one place, named below):
//  - Rectangles are x1, y1, x2, y2 in client coordinates with x2 and y2 one past the last column
//    and row, clipped to the client area; a rectangle that is empty after clipping, or wider or
//    higher than kMaxCaptureSide after it, fails. Numbers from callers are clamped before any
//    arithmetic, so no value wraps.
//  - The client area is what captures cover; a window picture smaller than it leaves the rest
//    black, a larger one is cut to it.
//  - Colour patterns and similarity: ColorPattern. Multi-colour offset lists: MultiColorShape.
//  - Window search flags and types, window states, binding modes, key names, error codes and
//    search orders: the tables at the top of the automationserver_*.cpp file of their area.
//  - Result texts: point lists are "x1,x2,...|y1,y2,..." (empty when nothing was found); picture
//    and text hits are "name,x,y" (FindPicExS) or "index,x,y" (FindPicEx, FindStrEx) joined by "|";
//    window lists are handles joined by ",".
//  - GetScreenDataBmp answers the address and the byte size of a complete BMP (BmpWriter) through
//    its two out values. The memory belongs to the instance and stays valid until the instance's
//    next GetScreenDataBmp call or its release; other calls leave it alone.
//  - Frame sources and input sinks are called while the instance's mutex is held: they must not
//    call back into the same instance.
class AutomationServer : public DispatchObject
{
public:
    enum class Interface { Dm, Ts };

    // Error codes answered by GetLastError for the last call that failed.
    enum ErrorCode {
        NoError = 0,
        NotBound = -1,     // no window bound, or the bound window has closed
        NoSuchWindow = -2, // the handle names no window
        BadMode = -3,      // a binding, display-input or state mode we do not know
        BadArgument = -4,  // a rectangle outside the client area, a malformed pattern or list
        FileError = -5,    // a file could not be read or written
        NoDictionary = -6, // no dictionary at the index in use
        UnknownKey = -7,   // a key name or code we do not know
        NoFrame = -8,      // the window shows nothing
        NoReceiver = -9,   // the window takes no input
    };

    // The widest and highest rectangle a capture, search or count takes.
    static constexpr int kMaxCaptureSide = 8192;

    explicit AutomationServer(Interface interface);
    ~AutomationServer() override;

    bool invoke(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) override;

    // The name of the method behind a dispatch id of the interface, empty when there is none.
    static QString methodName(Interface interface, int dispatchId);
    // Every dispatch id of the interface, in ascending order.
    static QList<int> dispatchIds(Interface interface);

private:
    struct Method;
    static const QHash<int, Method> &methodTable(Interface interface);

    // Windows (automationserver_windows.cpp).
    int findWindow(const QString &className, const QString &title);
    int findWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                        int type2);
    int findWindowByProcessId(int processId, const QString &className, const QString &title);
    QString enumWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                            int type2, int sort);
    int getWindowProcessId(int hwnd);
    QString getWindowProcessPath(int hwnd);
    QString getWindowTitle(int hwnd);
    int getClientRect(int hwnd, int &x1, int &y1, int &x2, int &y2);
    int setWindowState(int hwnd, int flag);
    int moveWindow(int hwnd, int x, int y);
    int isBind(int hwnd);
    int bindWindow(int hwnd, const QString &display, const QString &mouse, const QString &keypad,
                   const QString &publicDesc, int mode);
    int unBindWindow();

    // Settings of the instance (automationserver.cpp).
    int setDisplayDelay(int ms);
    int enableMouseSync(int enable, int timeoutMs);
    int getLastError();
    QString ver();
    int setShowErrorMsg(int show);
    int setPath(const QString &path);
    int setDictPwd(const QString &password);
    int setPicPwd(const QString &password);

    // Captures (automationserver_capture.cpp).
    int setDisplayInput(const QString &mode);
    int getScreenDataBmp(int x1, int y1, int x2, int y2, const void *&data, int &size);
    const void *getScreenData(int x1, int y1, int x2, int y2);
    int capture(int x1, int y1, int x2, int y2, const QString &file);
    int imageToBmp(const QString &picture, const QString &bmpFile);
    int freePic(const QString &names);

    // Colours (automationserver_colors.cpp).
    int getColorNum(int x1, int y1, int x2, int y2, const QString &color, double sim);
    int findColor(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir, int &x, int &y);
    QString findColorEx(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir);
    int findMultiColor(int x1, int y1, int x2, int y2, const QString &firstColor, const QString &offsetColor,
                       double sim, int dir, int &x, int &y);
    QString findMultiColorEx(int x1, int y1, int x2, int y2, const QString &firstColor,
                             const QString &offsetColor, double sim, int dir);

    // Pictures (automationserver_pictures.cpp).
    int findPic(int x1, int y1, int x2, int y2, const QString &pictures, const QString &deltaColor,
                double sim, int dir, int &x, int &y);
    QString findPicEx(int x1, int y1, int x2, int y2, const QString &pictures, const QString &deltaColor,
                      double sim, int dir);
    QString findPicExS(int x1, int y1, int x2, int y2, const QString &pictures, const QString &deltaColor,
                       double sim, int dir);

    // Text (automationserver_ocr.cpp).
    int setDict(int index, const QString &file);
    int useDict(int index);
    int setExactOcr(int exact);
    QString ocr(int x1, int y1, int x2, int y2, const QString &color, double sim);
    QString findStrEx(int x1, int y1, int x2, int y2, const QString &texts, const QString &color, double sim);

    // Input (automationserver_input.cpp).
    int moveTo(int x, int y);
    int moveR(int dx, int dy);
    int leftClick();
    int leftDoubleClick();
    int leftDown();
    int leftUp();
    int rightDown();
    int rightUp();
    int wheelDown();
    int keyDownCode(int virtualKey);
    int keyUpCode(int virtualKey);
    int keyPressCode(int virtualKey);
    int keyPressChar(const QString &keyName);

    // Helpers.
    int fail(ErrorCode code);
    int succeed();
    std::shared_ptr<DesktopWindow> boundWindow() const;

    // What captures read: a picture (Format_RGB32 or Format_ARGB32) seen through the client area.
    // The picture is never copied out to the client size; what of the area it does not reach
    // reads as black.
    struct Frame
    {
        static constexpr QRgb kBlack = 0xff000000u;

        QImage picture;
        QRect rect; // the client area, top-left at (0, 0)

        QRgb pixel(int x, int y) const
        {
            return x < picture.width() && y < picture.height()
                       ? reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x]
                       : kBlack;
        }
        // The count pixels of row y from column x (all inside rect): a pointer into the picture
        // when it holds them all, else into scratch, filled with what it holds and black.
        const QRgb *row(int y, int x, int count, QVector<QRgb> &scratch) const;
    };
    // The bound window's picture in its client area, or the display-input picture; false, with
    // the error noted, when there is none.
    bool currentFrame(Frame &frame);
    // The rectangle clipped to the client area; false, with the error noted, when nothing is left
    // or what is left is too large to take.
    bool clipRect(const Frame &frame, int x1, int y1, int x2, int y2, QRect &area);
    // currentFrame and clipRect in one.
    bool frameArea(int x1, int y1, int x2, int y2, Frame &frame, QRect &area);
    bool sendInput(const WindowInputEvent &event);
    QString resolvePath(const QString &file) const;
    // A picture file for searches or display input, read once and kept until FreePic.
    bool picture(const QString &name, QImage &image);
    // The search order of a direction argument: whether rows run from the right and from the bottom.
    static void searchOrder(int dir, bool &fromRight, bool &fromBottom);
    QList<QPoint> multiColorPoints(const Frame &frame, const QRect &area, const MultiColorShape &shape,
                                   int dir, bool firstOnly) const;
    QList<QPoint> pictureHits(const Frame &frame, const QRect &area, const QImage &picture,
                              const int delta[3], double sim, int dir, bool firstOnly) const;
    struct PictureHit
    {
        int index; // position of the picture in the "|"-joined list
        QString name;
        QPoint at; // top-left of the place, client coordinates
    };
    // Every hit of the "|"-joined pictures, in list order and, for each picture, in search order
    // (only the first hit with firstOnly); false, with the error noted, when nothing was searched.
    bool searchPictures(int x1, int y1, int x2, int y2, const QString &pictures, const QString &deltaColor,
                        double sim, int dir, bool firstOnly, QList<PictureHit> &hits);
    QList<OcrDictionary::Hit> readText(const Frame &frame, const QRect &area, const QString &color,
                                       double sim);

    const Interface m_interface;
    QMutex m_mutex;

    int m_bound = 0; // handle of the bound window, 0 when unbound
    QString m_displayMode;
    QString m_mouseMode;
    QString m_keypadMode;
    int m_bindMode = 0;
    QString m_displayInput; // "screen", "default" or "pic:" + file
    QString m_inputPicture; // picture name of a "pic:" display input
    QPoint m_cursor;        // where the pointer stands, client coordinates
    int m_lastError = NoError;
    bool m_showErrorMsg = true;
    int m_displayDelay = 0;
    bool m_mouseSync = false;
    int m_mouseSyncTimeout = 0;
    QString m_path; // working folder: relative file names are resolved against it
    QString m_dictPassword;
    QString m_picPassword;

    QHash<int, OcrDictionary> m_dictionaries;
    int m_dictIndex = 0;
    bool m_exactOcr = false;

    QHash<QString, QImage> m_pictures; // pictures read for searches and display input, by name
    QByteArray m_bmp;                  // the answer of GetScreenDataBmp
    QByteArray m_screenData;           // the answer of the ts GetScreenData
};
