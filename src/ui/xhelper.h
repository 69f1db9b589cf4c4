#pragma once

#include <QChar>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The interface's process-wide helper: it holds the icon font and offers the small widget tools
// the frameless windows share (centring on the desktop, an icon-font glyph on a button or label,
// a scaled image on a label, a theme's style sheet). GUI thread only, but for instance().
class XHelper
{
public:
    // The icon font, bundled from the system's copy when the program is built.
    static constexpr const char *kIconFontPath = ":/image/wesome.ttf";

    // The program's one helper, made on first use and kept until the process ends (never
    // deleted, so no window outlives it). Needs the application object.
    static XHelper *instance();

    // Registers the icon font from the given file. The program uses instance(); tests give
    // other files.
    explicit XHelper(const QString &iconFontPath);
    XHelper(const XHelper &) = delete;
    XHelper &operator=(const XHelper &) = delete;

    // The first family registered from the icon font file at default size, weight and style,
    // or the default font when the file did not register. Its pixel size is the last one a
    // glyph operation set.
    QFont iconFont() const { return m_iconFont; }

    void centreOnDesktop(QWidget *widget) const;
    // Gives the button (label) its own copy of the icon font at the pixel size, and the one
    // glyph as its text.
    void setIconGlyph(QPushButton *button, QChar glyph, int pixelSize);
    void setLabelGlyph(QLabel *label, QChar glyph, int pixelSize);
    // The image scaled into the label's current size, keeping its aspect ratio; an image that
    // does not load leaves the label an empty pixmap.
    void setScaledPixmap(QLabel *label, const QString &path) const;
    // The text of the theme style sheet ":/image/<name>.css"; empty when there is none.
    QString loadStyleSheet(const QString &name) const;
    // Installs Qt's own Chinese texts from ":/image/qt_zh_CN.qm"; the tree does not carry that
    // file, so the result is false.
    bool installTranslator();
    // Nothing to do: everything is set up on creation. The entry calls it once.
    void initialise() {}

private:
    QFont m_iconFont;
};
