#pragma once

#include "platform/dispatchvalue.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>
#include <memory>

class DispatchDriver;

// A second wrapper of the same shape as Qdmsoft, over the screen-automation plug-in "ts.tssoft". Nothing
// in the program makes one; it is kept, built and tested so that it could stand in for Qdmsoft.
// Operations named after a Qdmsoft operation take the same arguments and mean the same; the
// others are the ts plug-in's own. Operations the ts plug-in lacks answer 0 or an empty text
// without calling it.
class TSSoft : public QObject
{
    Q_OBJECT
public:
    explicit TSSoft(QObject *parent = nullptr);
    ~TSSoft() override;

    // "x1,x2,...|y1,y2,...": exactly two "|"-separated parts or the list is empty; points pair up
    // to the shorter list; a text that is not a number reads as 0.
    static QList<QPoint> parsePointList(const QString &text);
    // "id,x,y" items joined by "|": each item of exactly three fields gives the point (x, y);
    // other items are passed over; an empty text gives the empty list.
    static QList<QPoint> parsePointTriples(const QString &text);

    bool isCreated() const;

    // Binding and window state.
    int BindWindow(int hwnd, const QString &display, const QString &mouse, const QString &keypad, int mode);
    int BindWindowEx(int hwnd, const QString &display, const QString &mouse, const QString &keypad,
                     const QString &publicDesc, int mode);
    int UnBindWindow();
    int IsBind(int hwnd);
    int SetWindowState(int hwnd, int flag);
    int MoveWindow(int hwnd, int x, int y);

    // Window look-up.
    int FindWindow(const QString &className, const QString &title);
    int FindWindowByProcessId(int processId, const QString &className, const QString &title);
    int GetWindowProcessId(int hwnd);
    QString GetWindowProcessPath(int hwnd);
    QString GetWindowTitle(int hwnd);
    // The window's client rectangle in desktop coordinates; 1 on success.
    int GetClientRect(int hwnd, int &x1, int &y1, int &x2, int &y2);

    // Capture and colours.
    int Capture(int x1, int y1, int x2, int y2, const QString &file);
    // The raw pixels of the rectangle, rows from the top, four bytes a pixel of which bytes 1, 2
    // and 3 (counted from 0) are red, green and blue; null when the rectangle is not wholly inside
    // the client area. Valid until this instance's next GetScreenData.
    const uchar *GetScreenData(int x1, int y1, int x2, int y2);
    // Counted here from GetScreenData; each pixel counts once.
    int GetColorNum(int x1, int y1, int x2, int y2, const QString &color, double sim);
    // The ts plug-in has no BMP capture: asks for the screen data and answers 0.
    int GetScreenDataBmp(int x1, int y1, int x2, int y2, const uchar *&data, int &size);

    // Colour search.
    QPoint FindColor(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir);
    QString FindColorEx(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir);
    QPoint FindMultiColor(int x1, int y1, int x2, int y2, const QString &shape, double sim, int dir);
    QList<QPoint> findMultiColorPoints(int x1, int y1, int x2, int y2, const QString &shape, double sim,
                                       int dir);

    // Picture search.
    QPoint FindPic(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor, double sim,
                   int dir);
    QString FindPicEx(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                      double sim, int dir);
    QList<QPoint> findPicPoints(int x1, int y1, int x2, int y2, const QString &pics,
                                const QString &deltaColor, double sim, int dir);
    QString FindPicExS(int x1, int y1, int x2, int y2, const QString &pics, const QString &deltaColor,
                       double sim, int dir);
    // One picture looked for in the rectangle grown by 10 pixels on every side and clamped to
    // 0..517 and 0..642; the found top-left, or (-1, -1).
    QPoint findPicAround(int x1, int y1, int x2, int y2, const QString &pic, const QString &deltaColor,
                         double sim);
    bool hasPicAround(int x1, int y1, int x2, int y2, const QString &pic, const QString &deltaColor,
                      double sim);

    // Text.
    QString FindStrEx(int x1, int y1, int x2, int y2, const QString &texts, const QString &color, double sim);
    QList<QPoint> findStrPoints(int x1, int y1, int x2, int y2, const QString &texts, const QString &color,
                                double sim);
    QString Ocr(int x1, int y1, int x2, int y2, const QString &color, double sim);
    int SetDict(int index, const QString &file);
    int UseDict(int index);
    int SetPath(const QString &path);
    int SetShowErrorMsg(int show);
    QString Ver();
    int SetDictPwd(const QString &password);
    int SetPicPwd(const QString &password);

    // Mouse.
    int MoveTo(int x, int y);
    int MoveToPoint(const QPoint &point);
    int MoveR(int dx, int dy);
    int LeftClick();
    int LeftDoubleClick();
    int LeftDown();
    int LeftUp();
    int RightDown();
    int RightUp();
    int WheelDown();
    int clickAt(int x, int y, int times, int delayMs);
    int clickAtPoint(const QPoint &point, int times, int delayMs);

    // Keyboard: by virtual-key code, or by key name as Qdmsoft.
    int KeyDown(int virtualKey);
    int KeyPress(int virtualKey);
    int KeyUp(int virtualKey);
    int KeyPressChar(const QString &key);
    int KeyPressStr(const QString &key);

    // Not offered by the ts plug-in: nothing is called.
    int EnableMouseSync(int enable, int timeoutMs);
    QString EnumWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                            int type2, int sort);
    int FindWindowSuper(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                        int type2);
    int FreePic(const QString &name);
    int GetLastError();
    int ImageToBmp(const QString &picture, const QString &bmpFile);
    int SetDisplayDelay(int ms);
    int SetDisplayInput(const QString &mode);
    int SetExactOcr(int exact);

private:
    bool call(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) const;
    int callInt(int dispatchId, QVector<DispatchValue> args) const;
    QString callText(int dispatchId, QVector<DispatchValue> args) const;
    QPoint callPoint(int dispatchId, QVector<DispatchValue> args) const;

    std::unique_ptr<DispatchDriver> m_driver;
};
