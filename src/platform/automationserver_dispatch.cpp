// The dispatch ids of both interfaces and the server method behind each: the one place where an
// id meets its method.
#include "platform/automationserver.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

struct AutomationServer::Method
{
    const char *name;
    // Argument kinds: 'i' integer, 'd' double, 's' text, 'o' out value.
    const char *signature;
    DispatchValue (*call)(AutomationServer &server, QVector<DispatchValue> &args);
};

namespace {
using Args = QVector<DispatchValue>;

int i(const Args &args, int index)
{
    return args.at(index).toInt();
}

double d(const Args &args, int index)
{
    return args.at(index).toDouble();
}

QString s(const Args &args, int index)
{
    return args.at(index).toText();
}

// Argument kinds in a method's signature: 'i' integer, 'd' double (an integer is taken too),
// 's' text, 'o' out value.
bool argumentsFit(const char *signature, const QVector<DispatchValue> &args)
{
    const int count = static_cast<int>(std::strlen(signature));
    if (args.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const DispatchValue &arg = args.at(i);
        const DispatchValue::Type type = arg.type();
        bool fits = false;
        switch (signature[i]) {
        case 'i':
            fits = !arg.isOut() && type == DispatchValue::Type::Int;
            break;
        case 'd':
            fits = !arg.isOut() && (type == DispatchValue::Type::Double || type == DispatchValue::Type::Int);
            break;
        case 's':
            fits = !arg.isOut() && type == DispatchValue::Type::Text;
            break;
        case 'o':
            fits = arg.isOut();
            break;
        }
        if (!fits)
            return false;
    }
    return true;
}
} // namespace

const QHash<int, AutomationServer::Method> &AutomationServer::methodTable(Interface interface)
{
    // Every method of the server once, by name: where both interfaces have a method, each reaches
    // the same server call under its own dispatch id.
    static const Method methods[] = {
        {"Ver", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.ver());
          }},
        {"SetPath", "s",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setPath(s(a, 0)));
          }},
        {"Ocr", "iiiisd",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.ocr(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), d(a, 5)));
          }},
        {"UseDict", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.useDict(i(a, 0)));
          }},
        {"Capture", "iiiis",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.capture(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4)));
          }},
        {"LeftClick", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.leftClick());
          }},
        {"LeftDown", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.leftDown());
          }},
        {"LeftUp", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.leftUp());
          }},
        {"MoveTo", "ii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.moveTo(i(a, 0), i(a, 1)));
          }},
        {"MoveR", "ii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.moveR(i(a, 0), i(a, 1)));
          }},
        {"UnBindWindow", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.unBindWindow());
          }},
        {"SetShowErrorMsg", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setShowErrorMsg(i(a, 0)));
          }},
        {"MoveWindow", "iii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.moveWindow(i(a, 0), i(a, 1), i(a, 2)));
          }},
        {"GetWindowTitle", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.getWindowTitle(i(a, 0)));
          }},
        {"SetWindowState", "ii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setWindowState(i(a, 0), i(a, 1)));
          }},
        {"FreePic", "s",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.freePic(s(a, 0)));
          }},
        {"SetDict", "is",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setDict(i(a, 0), s(a, 1)));
          }},
        {"FindMultiColor", "iiiissdioo",
          [](AutomationServer &sv, Args &a) {
              int x = -1, y = -1;
              const int found = sv.findMultiColor(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), s(a, 5),
                                                  d(a, 6), i(a, 7), x, y);
              a[8].fill(x);
              a[9].fill(y);
              return DispatchValue(found);
          }},
        {"FindMultiColorEx", "iiiissdi",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.findMultiColorEx(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), s(a, 5),
                                                       d(a, 6), i(a, 7)));
          }},
        {"SetExactOcr", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setExactOcr(i(a, 0)));
          }},
        {"SetDisplayInput", "s",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setDisplayInput(s(a, 0)));
          }},
        {"BindWindowEx", "issssi",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.bindWindow(i(a, 0), s(a, 1), s(a, 2), s(a, 3), s(a, 4), i(a, 5)));
          }},
        {"FindWindow", "ss",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.findWindow(s(a, 0), s(a, 1)));
          }},
        {"GetWindowProcessId", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.getWindowProcessId(i(a, 0)));
          }},
        {"GetWindowProcessPath", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.getWindowProcessPath(i(a, 0)));
          }},
        {"ImageToBmp", "ss",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.imageToBmp(s(a, 0), s(a, 1)));
          }},
        {"GetColorNum", "iiiisd",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.getColorNum(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), d(a, 5)));
          }},
        {"GetLastError", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.getLastError());
          }},
        {"FindWindowByProcessId", "iss",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.findWindowByProcessId(i(a, 0), s(a, 1), s(a, 2)));
          }},
        {"FindWindowSuper", "siisii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.findWindowSuper(s(a, 0), i(a, 1), i(a, 2), s(a, 3), i(a, 4), i(a, 5)));
          }},
        {"KeyPressChar", "s",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.keyPressChar(s(a, 0)));
          }},
        {"EnableMouseSync", "ii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.enableMouseSync(i(a, 0), i(a, 1)));
          }},
        {"IsBind", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.isBind(i(a, 0)));
          }},
        {"SetDisplayDelay", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setDisplayDelay(i(a, 0)));
          }},
        {"FindPicExS", "iiiissdi",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(
                  sv.findPicExS(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), s(a, 5), d(a, 6), i(a, 7)));
          }},
        {"GetScreenDataBmp", "iiiioo",
          [](AutomationServer &sv, Args &a) {
              const void *data = nullptr;
              int size = 0;
              const int ok = sv.getScreenDataBmp(i(a, 0), i(a, 1), i(a, 2), i(a, 3), data, size);
              a[4].fill(DispatchValue::fromAddress(data));
              a[5].fill(size);
              return DispatchValue(ok);
          }},
        {"EnumWindowSuper", "siisiii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(
                  sv.enumWindowSuper(s(a, 0), i(a, 1), i(a, 2), s(a, 3), i(a, 4), i(a, 5), i(a, 6)));
          }},
        {"BindWindow", "isssi",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.bindWindow(i(a, 0), s(a, 1), s(a, 2), s(a, 3), QString(), i(a, 4)));
          }},
        {"KeyDown", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.keyDownCode(i(a, 0)));
          }},
        {"KeyUp", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.keyUpCode(i(a, 0)));
          }},
        {"KeyPress", "i",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.keyPressCode(i(a, 0)));
          }},
        {"FindPic", "iiiissdioo",
          [](AutomationServer &sv, Args &a) {
              int x = -1, y = -1;
              const int index =
                  sv.findPic(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), s(a, 5), d(a, 6), i(a, 7), x, y);
              a[8].fill(x);
              a[9].fill(y);
              return DispatchValue(index);
          }},
        {"RightDown", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.rightDown());
          }},
        {"FindColor", "iiiisdioo",
          [](AutomationServer &sv, Args &a) {
              int x = -1, y = -1;
              const int found =
                  sv.findColor(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), d(a, 5), i(a, 6), x, y);
              a[7].fill(x);
              a[8].fill(y);
              return DispatchValue(found);
          }},
        {"RightUp", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.rightUp());
          }},
        {"WheelDown", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.wheelDown());
          }},
        {"FindPicEx", "iiiissdi",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(
                  sv.findPicEx(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), s(a, 5), d(a, 6), i(a, 7)));
          }},
        {"FindStrEx", "iiiissd",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(
                  sv.findStrEx(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), s(a, 5), d(a, 6)));
          }},
        {"FindColorEx", "iiiisdi",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(
                  sv.findColorEx(i(a, 0), i(a, 1), i(a, 2), i(a, 3), s(a, 4), d(a, 5), i(a, 6)));
          }},
        {"GetClientRect", "ioooo",
          [](AutomationServer &sv, Args &a) {
              int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
              const int ok = sv.getClientRect(i(a, 0), x1, y1, x2, y2);
              a[1].fill(x1);
              a[2].fill(y1);
              a[3].fill(x2);
              a[4].fill(y2);
              return DispatchValue(ok);
          }},
        {"SetDictPwd", "s",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setDictPwd(s(a, 0)));
          }},
        {"SetPicPwd", "s",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue(sv.setPicPwd(s(a, 0)));
          }},
        {"LeftDoubleClick", "",
          [](AutomationServer &sv, Args &) {
              return DispatchValue(sv.leftDoubleClick());
          }},
        {"GetScreenData", "iiii",
          [](AutomationServer &sv, Args &a) {
              return DispatchValue::fromAddress(sv.getScreenData(i(a, 0), i(a, 1), i(a, 2), i(a, 3)));
          }}
    };
    // "dm.dmsoft".
    static const std::pair<int, const char *> dmIds[] = {{1, "Ver"},
                                                         {2, "SetPath"},
                                                         {3, "Ocr"},
                                                         {9, "UseDict"},
                                                         {13, "Capture"},
                                                         {17, "LeftClick"},
                                                         {21, "LeftDown"},
                                                         {22, "LeftUp"},
                                                         {25, "MoveTo"},
                                                         {26, "MoveR"},
                                                         {31, "UnBindWindow"},
                                                         {51, "SetShowErrorMsg"},
                                                         {53, "MoveWindow"},
                                                         {68, "GetWindowTitle"},
                                                         {70, "SetWindowState"},
                                                         {95, "FreePic"},
                                                         {107, "SetDict"},
                                                         {131, "FindMultiColor"},
                                                         {132, "FindMultiColorEx"},
                                                         {145, "SetExactOcr"},
                                                         {149, "SetDisplayInput"},
                                                         {153, "BindWindowEx"},
                                                         {162, "FindWindow"},
                                                         {183, "GetWindowProcessId"},
                                                         {184, "GetWindowProcessPath"},
                                                         {190, "ImageToBmp"},
                                                         {202, "GetColorNum"},
                                                         {205, "GetLastError"},
                                                         {214, "FindWindowByProcessId"},
                                                         {219, "FindWindowSuper"},
                                                         {237, "KeyPressChar"},
                                                         {241, "EnableMouseSync"},
                                                         {254, "IsBind"},
                                                         {255, "SetDisplayDelay"},
                                                         {268, "FindPicExS"},
                                                         {273, "GetScreenDataBmp"},
                                                         {306, "EnumWindowSuper"}};
    // "ts.tssoft".
    static const std::pair<int, const char *> tsIds[] = {{1, "BindWindow"},
                                                         {2, "BindWindowEx"},
                                                         {3, "UnBindWindow"},
                                                         {4, "KeyDown"},
                                                         {5, "KeyUp"},
                                                         {6, "KeyPress"},
                                                         {7, "LeftDown"},
                                                         {8, "LeftUp"},
                                                         {9, "LeftClick"},
                                                         {10, "MoveTo"},
                                                         {11, "FindPic"},
                                                         {13, "RightDown"},
                                                         {16, "FindColor"},
                                                         {17, "RightUp"},
                                                         {20, "SetPath"},
                                                         {25, "KeyPressChar"},
                                                         {29, "MoveR"},
                                                         {30, "Ver"},
                                                         {33, "WheelDown"},
                                                         {35, "Capture"},
                                                         {39, "Ocr"},
                                                         {40, "SetDict"},
                                                         {41, "UseDict"},
                                                         {48, "FindPicEx"},
                                                         {49, "FindStrEx"},
                                                         {57, "FindColorEx"},
                                                         {62, "FindWindow"},
                                                         {64, "FindWindowByProcessId"},
                                                         {66, "GetClientRect"},
                                                         {76, "GetWindowProcessId"},
                                                         {77, "GetWindowProcessPath"},
                                                         {80, "GetWindowTitle"},
                                                         {81, "MoveWindow"},
                                                         {85, "SetWindowState"},
                                                         {114, "IsBind"},
                                                         {128, "SetShowErrorMsg"},
                                                         {140, "FindPicExS"},
                                                         {141, "SetDictPwd"},
                                                         {142, "SetPicPwd"},
                                                         {143, "LeftDoubleClick"},
                                                         {149, "GetScreenData"},
                                                         {156, "FindMultiColor"},
                                                         {157, "FindMultiColorEx"}};
    const auto table = [](const auto &idNames) {
        QHash<int, Method> byId;
        for (const auto &idName : idNames) {
            const auto method = std::find_if(std::begin(methods), std::end(methods), [&](const Method &m) {
                return std::strcmp(m.name, idName.second) == 0;
            });
            Q_ASSERT(method != std::end(methods));
            byId.insert(idName.first, *method);
        }
        return byId;
    };
    // Never destroyed: the program's final steps unbind the boxes' windows through them, and when
    // the process ends by exit() (Qt's X11 plug-in on a lost display) those steps run after the
    // static objects made since the steps' handler was registered are gone.
    static const QHash<int, Method> *const dm = new QHash<int, Method>(table(dmIds));
    static const QHash<int, Method> *const ts = new QHash<int, Method>(table(tsIds));
    return interface == Interface::Dm ? *dm : *ts;
}

bool AutomationServer::invoke(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result)
{
    result = DispatchValue();
    const QHash<int, Method> &table = methodTable(m_interface);
    const auto it = table.constFind(dispatchId);
    if (it == table.constEnd() || !argumentsFit(it->signature, args))
        return false;
    QMutexLocker lock(&m_mutex);
    result = it->call(*this, args);
    return true;
}

QString AutomationServer::methodName(Interface interface, int dispatchId)
{
    const QHash<int, Method> &table = methodTable(interface);
    const auto it = table.constFind(dispatchId);
    return it == table.constEnd() ? QString() : QString::fromLatin1(it->name);
}

QList<int> AutomationServer::dispatchIds(Interface interface)
{
    QList<int> ids = methodTable(interface).keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}
