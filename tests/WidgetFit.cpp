/*
 * Reports visible labels, buttons, combo boxes and line edits under a root whose text does not fit
 * the room the widget's style gives it. clipped walks the root and its descendants, check picks
 * one measure by widget type, and each measure compares the width and height the text needs with
 * the widget's current geometry. Each problem comes back as one readable line that names the
 * widget, its text, the size needed and the size it has. Widgets of any other type are never
 * checked.
 */
#include "tests/WidgetFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <optional>

namespace {

QString describe(const QWidget *widget, const QString &text, const QSize &needed)
{
    // A widget without an object name is shown as "?"; a line reads like "okButton (QPushButton)
    // \"OK\": needs 40x16, has 30x20".
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("?") : widget->objectName();
    return QStringLiteral("%1 (%2) \"%3\": needs %4x%5, has %6x%7")
        .arg(name, QLatin1String(widget->metaObject()->className()), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(widget->width())
        .arg(widget->height());
}

int mnemonicTextWidth(const QWidget *widget, const QString &text)
{
    // With TextShowMnemonic the ampersand is not drawn, so "&Open" is measured as "Open".
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

QStyleOptionButton buttonOption(const QAbstractButton *button)
{
    // The style computes the contents rectangle from this option, so the default, auto-default and
    // flat features must match the button's, or the room would be measured for a different frame.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

// The room a button's style leaves for its text, against the text and its icon.
std::optional<QString> checkButton(const QAbstractButton *button)
{
    QStyle::SubElement contents;
    // Only push buttons, check boxes and radio buttons are measured; tool buttons and other button
    // types return no problem.
    if (qobject_cast<const QPushButton *>(button))
        contents = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else
        return std::nullopt;
    if (button->text().isEmpty())
        return std::nullopt;
    const QStyleOptionButton option = buttonOption(button);
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int needed = mnemonicTextWidth(button, button->text());
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    // Height is checked on the whole button against one font line, not on the contents rectangle.
    if (room.width() >= needed && button->height() >= button->fontMetrics().height())
        return std::nullopt;
    return describe(button, button->text(), QSize(needed, button->fontMetrics().height()));
}

// Every entry of a combo box, not only the chosen one: each can be chosen.
std::optional<QString> checkCombo(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.iconSize = combo->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The first entry that does not fit is reported and the rest are not looked at; height is not
    // checked here.
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        // The label is drawn one pixel in from each side of the field.
        int needed = combo->fontMetrics().horizontalAdvance(text) + 2;
        if (!combo->itemIcon(i).isNull())
            needed += combo->iconSize().width() + 4;
        if (needed > field.width())
            return describe(combo, text, QSize(needed, combo->fontMetrics().height()));
    }
    return std::nullopt;
}

// A line edit draws its text two pixels in from its contents and text margins.
std::optional<QString> checkLineEdit(const QLineEdit *edit)
{
    // With text present, displayText is measured, so a password field is measured by what it
    // shows; an empty field is measured by its placeholder.
    const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // For example, contents 100 pixels wide with no text margins leave 96 pixels for the text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    const int needed = edit->fontMetrics().horizontalAdvance(text);
    // Down, the ink of the text itself: a field a pixel lower than the font's line still shows "0.00000".
    if (needed <= room && contents.height() >= edit->fontMetrics().tightBoundingRect(text).height())
        return std::nullopt;
    // The width reported is that of the whole contents: a 110-pixel text with 4 pixels of padding
    // and margins reads "needs 114".
    return describe(edit, text, QSize(needed + contents.width() - room, edit->fontMetrics().height()));
}

std::optional<QString> checkLabel(const QLabel *label)
{
    // A label with no text, even one that shows a picture, is never reported.
    if (label->text().isEmpty())
        return std::nullopt;
    if (label->wordWrap()) {
        // Wrapped text needs its longest word across and all its lines down.
        const int width = label->minimumSizeHint().width();
        const int height = label->heightForWidth(label->width());
        if (label->width() >= width && label->height() >= height)
            return std::nullopt;
        return describe(label, label->text(), QSize(width, height));
    }
    // An unwrapped label must hold its whole size hint in both directions.
    const QSize needed = label->sizeHint();
    if (label->width() >= needed.width() && label->height() >= needed.height())
        return std::nullopt;
    return describe(label, label->text(), needed);
}

std::optional<QString> check(const QWidget *widget)
{
    // QLabel is tried first and then the button, combo box and line edit measures; the first cast
    // that succeeds picks the only measure used.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return checkLabel(label);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return checkButton(button);
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return checkCombo(combo);
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return checkLineEdit(edit);
    return std::nullopt;
}

} // namespace

namespace WidgetFit {

QStringList clipped(QWidget *root)
{
    QStringList found;
    // The root is listed first so that it is measured along with its descendants.
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (const QWidget *widget : qAsConst(widgets)) {
        // isVisible is false for a hidden widget and for one inside a hidden parent, so only what
        // is on screen is measured.
        if (!widget->isVisible())
            continue;
        if (const std::optional<QString> problem = check(widget))
            found << *problem;
    }
    return found;
}

} // namespace WidgetFit
