// The automation server's text arguments - rectangles, colour patterns, multi-colour offsets,
// picture lists, glyph texts - called through its dispatch interface on a small window, and the
// point lists it answers as the program reads them.
//
// Input: one call a line, fields separated by TAB: the method name ("ts." in front for the
// second interface; a name only that one has needs none), then each argument as "i" and an
// integer, "d" and a real number, "s" and a text, or "o" for an out value:
//   GetColorNum<TAB>i0<TAB>i0<TAB>i24<TAB>i16<TAB>sff0000-101010<TAB>d1.0
#include "device/qdmsoft.h"
#include "device/vesk_bmp.h"
#include "fuzzsupport.h"
#include "platform/automationserver.h"
#include "platform/desktop.h"
#include "platform/ocrdictionary.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

namespace {
using Interface = AutomationServer::Interface;

constexpr int kWidth = 24;
constexpr int kHeight = 16;
constexpr int kCallsPerInput = 16;

int g_window = 0;
QString g_folder;
QHash<QString, int> g_dmIds; // dispatch ids by method name
QHash<QString, int> g_tsIds;

OcrDictionary makeDictionary()
{
    return OcrDictionary::parse("1\t2\t4\tdd\n"
                                "7\t3\t4\te52\n"
                                "-\t3\t1\te\n");
}

// Coloured blocks, a flat area and the text "17" in white glyphs of the server's dictionary.
QImage makeFrame(const OcrDictionary &dictionary)
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(qRgb(0x10, 0x20, 0x30));
    QPainter painter(&frame);
    painter.fillRect(2, 2, 5, 4, QColor(0xfe, 0x67, 0x00));
    painter.fillRect(9, 1, 3, 3, QColor(0x00, 0xc0, 0x40));
    painter.fillRect(14, 8, 8, 6, QColor(0x80, 0x80, 0x80));
    painter.end();
    frame.setPixel(10, 2, qRgb(0xff, 0xff, 0x00));
    dictionary.drawText(frame, QPoint(2, 9), QStringLiteral("17"), qRgb(255, 255, 255));
    return frame;
}

// Pictures cut from the frame and the dictionary, in the server's working folder.
void writeFiles(const QImage &frame, const OcrDictionary &dictionary)
{
    frame.copy(2, 2, 4, 3).save(g_folder + QStringLiteral("/a.bmp"));
    frame.copy(15, 9, 2, 2).save(g_folder + QStringLiteral("/b.bmp"));
    frame.copy(8, 0, 5, 5).save(g_folder + QStringLiteral("/c.png"));
    QFile file(g_folder + QStringLiteral("/dict.txt"));
    if (file.open(QIODevice::WriteOnly))
        file.write(dictionary.serialize());
}

void registerMethods()
{
    for (const Interface interface : {Interface::Dm, Interface::Ts})
        for (const int id : AutomationServer::dispatchIds(interface))
            (interface == Interface::Dm ? g_dmIds : g_tsIds)
                .insert(AutomationServer::methodName(interface, id), id);
}

bool invoke(AutomationServer &server, Interface interface, const QString &name, QVector<DispatchValue> &args,
            DispatchValue &result)
{
    const QHash<QString, int> &ids = interface == Interface::Dm ? g_dmIds : g_tsIds;
    return ids.contains(name) && server.invoke(ids.value(name), args, result);
}

// The working folder with the pictures and the dictionary, and the window bound.
void bindToWindow(AutomationServer &server, Interface interface)
{
    const QString normal = QStringLiteral("normal");
    QVector<DispatchValue> path{g_folder};
    QVector<DispatchValue> dict{0, QStringLiteral("dict.txt")};
    QVector<DispatchValue> bind{g_window, normal, normal, normal, QString(), 0};
    DispatchValue result;
    Fuzz::require(
        invoke(server, interface, QStringLiteral("SetPath"), path, result) && result.toInt() == 1 &&
            invoke(server, interface, QStringLiteral("SetDict"), dict, result) && result.toInt() == 1 &&
            invoke(server, interface, QStringLiteral("BindWindowEx"), bind, result) && result.toInt() == 1,
        "the server takes its folder, dictionary and window");
}

bool parseArgument(const QString &field, DispatchValue &value)
{
    if (field.isEmpty())
        return false;
    const QChar kind = field.at(0);
    const QString rest = field.mid(1);
    bool ok = true;
    if (kind == QLatin1Char('i')) {
        value = DispatchValue(rest.toInt(&ok));
    } else if (kind == QLatin1Char('d')) {
        value = DispatchValue(rest.toDouble(&ok));
    } else if (kind == QLatin1Char('s')) {
        // File names stay inside the server's folder.
        ok = !rest.contains(QLatin1Char('/')) && !rest.contains(QLatin1Char('\\'));
        value = DispatchValue(rest);
    } else {
        ok = kind == QLatin1Char('o') && rest.isEmpty();
        value = DispatchValue::out();
    }
    return ok;
}

// A rectangle x1, y1, x2, y2 (x2 and y2 past the end) in 64 bits, so nothing here wraps.
struct Span
{
    qint64 x1, y1, x2, y2;
    bool contains(qint64 x, qint64 y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
    qint64 width() const { return x2 - x1; }
    qint64 height() const { return y2 - y1; }
};

Span askedSpan(const QVector<DispatchValue> &args)
{
    return {args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt()};
}

// What the program relies on in the answers: found points lie in the rectangle searched, and
// the bytes handed over are all there. frame: the size of what captures read.
void checkAnswer(const QString &name, const QVector<DispatchValue> &args, const DispatchValue &result,
                 QSize frame, const QString &line)
{
    if (args.size() < 4)
        return;
    const Span asked = askedSpan(args);
    const Span area{qMax<qint64>(asked.x1, 0), qMax<qint64>(asked.y1, 0),
                    qMin<qint64>(asked.x2, frame.width()), qMin<qint64>(asked.y2, frame.height())};
    if (name == QLatin1String("FindColorEx") || name == QLatin1String("FindMultiColorEx")) {
        for (const QPoint &point : Qdmsoft::parseXYLists(result.toText()))
            Fuzz::require(area.contains(point.x(), point.y()), "a found point lies in the rectangle", line);
    } else if (name == QLatin1String("FindColor") || name == QLatin1String("FindMultiColor") ||
               name == QLatin1String("FindPic")) {
        const int x = args.at(args.size() - 2).toInt();
        const int y = args.at(args.size() - 1).toInt();
        if (x != -1 || y != -1)
            Fuzz::require(area.contains(x, y), "a found point lies in the rectangle", line);
    } else if (name == QLatin1String("GetScreenData") && result.toAddress()) {
        Fuzz::require(asked.x1 >= 0 && asked.y1 >= 0 && asked.x2 <= frame.width() &&
                          asked.y2 <= frame.height(),
                      "screen data only for a rectangle inside the frame", line);
        // The caller reads every pixel of the rectangle.
        const auto *bytes = static_cast<const volatile uchar *>(result.toAddress());
        for (qint64 i = 0; i < asked.width() * asked.height() * 4; ++i)
            (void)bytes[i];
    } else if (name == QLatin1String("GetScreenDataBmp") && result.toInt() == 1) {
        const auto *bmp = static_cast<const uchar *>(args.at(4).toAddress());
        const cv::Mat image = veskBmpToMat(bmp, args.at(5).toInt());
        Fuzz::require(image.cols == area.width() && image.rows == area.height(),
                      "the BMP holds the rectangle inside the frame", line);
    }
}
} // namespace

void Fuzz::prepare()
{
    static QTemporaryDir folder;
    g_folder = folder.path();
    const OcrDictionary dictionary = makeDictionary();
    const QImage frame = makeFrame(dictionary);
    writeFiles(frame, dictionary);
    registerMethods();

    DesktopWindow::Identity identity;
    identity.processId = 4242;
    identity.exePath = QStringLiteral("C:/Fuzz/Fuzz.exe");
    identity.className = QStringLiteral("FuzzWindow");
    identity.title = QStringLiteral("Fuzz");
    identity.clientSize = QSize(kWidth, kHeight);
    auto window = std::make_shared<DesktopWindow>(identity);
    window->setFrameSource([frame] { return frame; });
    window->setInputSink([](const WindowInputEvent &) {});
    g_window = Desktop::instance().addWindow(window);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Fresh servers and window state for every input, so an input always does the same.
    const std::shared_ptr<DesktopWindow> window = Desktop::instance().window(g_window);
    window->setState(DesktopWindow::State::Normal);
    window->setPosition(QPoint(0, 0));
    window->setClientSize(QSize(kWidth, kHeight));
    AutomationServer dm(Interface::Dm);
    AutomationServer ts(Interface::Ts);
    bindToWindow(dm, Interface::Dm);
    bindToWindow(ts, Interface::Ts);
    // What captures read: the window, or the picture set as display input.
    QSize dmFrame(kWidth, kHeight);
    QSize tsFrame(kWidth, kHeight);

    // Calls that write files or move the working folder stay out, as the names are fuzzed.
    static const QSet<QString> excluded = {QStringLiteral("Capture"), QStringLiteral("ImageToBmp"),
                                           QStringLiteral("SetPath")};
    for (const QString &line : Fuzz::lines(data, size).mid(0, kCallsPerInput)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QString name = fields.at(0);
        Interface interface = g_dmIds.contains(name) ? Interface::Dm : Interface::Ts;
        if (name.startsWith(QLatin1String("ts."))) {
            name = name.mid(3);
            interface = Interface::Ts;
        }
        if (excluded.contains(name))
            continue;
        QVector<DispatchValue> args;
        bool ok = true;
        for (int i = 1; i < fields.size() && ok; ++i) {
            DispatchValue value;
            ok = parseArgument(fields.at(i), value);
            args << value;
        }
        DispatchValue result;
        if (!ok || !invoke(interface == Interface::Dm ? dm : ts, interface, name, args, result))
            continue;
        QSize &frame = interface == Interface::Dm ? dmFrame : tsFrame;
        if (name == QLatin1String("SetDisplayInput") && result.toInt() == 1) {
            const QString input = args.at(0).toText();
            frame = input.startsWith(QLatin1String("pic:"))
                        ? QImage(QDir(g_folder).filePath(input.mid(4))).size()
                        : QSize(kWidth, kHeight);
        }
        checkAnswer(name, args, result, frame, line);
    }
    return 0;
}
