#pragma once

#include <QStringList>

class QWidget;

// The captions (labels, check boxes, radio buttons) of a widget tree that are placed by fixed
// geometry and do not fit as drawn in the font they actually get: cut at their right edge, or
// with a word under a sibling control (the gaps in a caption hold the spin boxes and combo boxes
// placed over it; other labels are not counted). Widgets in layouts size themselves and are left out. One
// line per fault, naming the widget, its text, the font and the pixels.
QStringList captionFaults(QWidget *root);
