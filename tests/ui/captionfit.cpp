#include "captionfit.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace {
bool inLayout(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    const QList<QLayout *> layouts = parent->findChildren<QLayout *>();
    return std::any_of(layouts.begin(), layouts.end(),
                       [widget](QLayout *layout) { return layout->indexOf(widget) >= 0; });
}

// Where the caption's text is drawn, in the widget's own coordinates, and how it is aligned.
struct TextBox
{
    QString text;
    QRect area;
    Qt::Alignment alignment = Qt::AlignLeft;
};

bool textBoxOf(QWidget *widget, TextBox *box)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->wordWrap() || Qt::mightBeRichText(label->text()))
            return false;
        box->text = label->text();
        box->area = label->contentsRect();
        box->alignment = label->alignment();
        return true;
    }
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (!button || !(qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)))
        return false;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle::SubElement contents =
        qobject_cast<QCheckBox *>(widget) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    box->text = button->text();
    box->area = button->style()->subElementRect(contents, &option, button);
    return true;
}

QString describe(QWidget *widget, const QString &text)
{
    return QStringLiteral("%1 \"%2\" (%3 %4px)")
        .arg(widget->objectName(), text, QFontInfo(widget->font()).family())
        .arg(widget->font().pixelSize());
}

void checkCaption(QWidget *widget, QStringList *faults)
{
    TextBox box;
    if (!textBoxOf(widget, &box) || box.text.trimmed().isEmpty() || box.text.contains(QLatin1Char('\n')))
        return;
    const QFontMetricsF metrics(widget->font());
    // Blanks at the end are not seen, cut or not.
    // Ideographic spaces (U+3000) count as blanks too.
    const QRegularExpression visible(QStringLiteral("\\S+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString shown = box.text.left(box.text.lastIndexOf(visible) + 1);
    const qreal width = metrics.horizontalAdvance(shown);
    if (width > box.area.width()) {
        *faults << QStringLiteral("%1 needs %2 px of %3")
                       .arg(describe(widget, box.text))
                       .arg(width)
                       .arg(box.area.width());
        return;
    }
    qreal start = box.area.left();
    if (box.alignment & Qt::AlignRight)
        start = box.area.right() + 1 - width;
    else if (box.alignment & Qt::AlignHCenter)
        start = box.area.left() + (box.area.width() - width) / 2;
    QWidget *parent = widget->parentWidget();
    for (auto it = visible.globalMatch(shown); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qreal left = start + metrics.horizontalAdvance(shown.left(match.capturedStart()));
        const qreal right = start + metrics.horizontalAdvance(shown.left(match.capturedEnd()));
        const QRectF drawn(widget->x() + left, widget->y() + box.area.top(), right - left, box.area.height());
        for (QWidget *sibling : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A label's box reaching over the caption hides nothing where it holds no text.
            if (sibling == widget || qobject_cast<QLabel *>(sibling) || !sibling->isVisibleTo(parent) ||
                !drawn.intersects(sibling->geometry()))
                continue;
            *faults << QStringLiteral("%1: \"%2\" at x %3 to %4 lies under %5 (x %6 to %7)")
                           .arg(describe(widget, box.text), match.captured())
                           .arg(drawn.left())
                           .arg(drawn.right())
                           .arg(sibling->objectName())
                           .arg(sibling->x())
                           .arg(sibling->geometry().right() + 1);
        }
    }
}
} // namespace

QStringList captionFaults(QWidget *root)
{
    root->ensurePolished();
    QStringList faults;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!inLayout(widget))
            checkCaption(widget, &faults);
    }
    return faults;
}
