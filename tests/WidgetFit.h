#pragma once

#include <QStringList>

class QWidget;

// Whether the texts of a shown window have the room they need, measured with
// the widgets' own fonts and style: a label's text within its size, a button's
// text within its contents, every item of a combo box within its edit field and
// a field's text (or placeholder) within the field.
namespace WidgetFit {

// The visible labels, buttons and fields under root (root included) that are
// narrower or lower than their text; each entry names the widget, its text and
// the pixels it needs and has.
QStringList clipped(QWidget *root);

} // namespace WidgetFit
