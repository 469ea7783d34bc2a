/*
 * Builds the chart's right-click menu once and tags each action with a Kind in a dynamic property,
 * so the chart can act on the chosen action through kindOf. retranslateUi sets every text, at
 * construction and on each language change. Timeframe entries sit in an exclusive group and are
 * found by their label. Colour entries carry their ChartColour::Index as action data. Indicator
 * entries are added later and keep their English text as a key in a second property.
 */
#include "chart/ChartContextMenu.h"

#include "chart/Timeframe.h"
#include "chart/indicators/IndicatorCatalog.h"

#include <QActionGroup>
#include <QEvent>

namespace {

// Property names on the actions: the Kind of every entry, and the untranslated key of indicator
// entries.
const char *const kindProperty = "chartMenuKind";
const char *const indicatorProperty = "chartMenuIndicator";

// A colour entry's untranslated text and the colour it changes; retranslateUi pairs entries with
// m_colourActions by position, so both follow this table's order.
struct ColourEntry
{
    const char *text;
    ChartColour::Index index;
};

// Menu order; the dialog titles follow the colour.
const ColourEntry colourEntries[] = {
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Background Color"), ChartColour::Background},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Trend Line Color"), ChartColour::TrendLine},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Bull Candle Color"), ChartColour::BullFill},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Bull Outline Color"), ChartColour::BullOutline},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Bear Candle Color"), ChartColour::BearFill},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Bear Outline Color"), ChartColour::BearOutline},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Grid Color"), ChartColour::Grid},
    {QT_TRANSLATE_NOOP("ChartContextMenu", "Axis Color"), ChartColour::Axis},
};

void markKind(QAction *action, ChartContextMenu::Kind kind)
{
    action->setProperty(kindProperty, int(kind));
}

} // namespace

ChartContextMenu::ChartContextMenu(QWidget *parent) : QMenu(parent)
{
    m_timeframesMenu = addMenu(QString());
    m_timeframeGroup = new QActionGroup(this);
    // Exclusive, so checking one timeframe unchecks the one before.
    m_timeframeGroup->setExclusive(true);
    for (const auto &entry : Timeframe::all()) {
        QAction *action = m_timeframesMenu->addAction(entry.first);
        action->setCheckable(true);
        m_timeframeGroup->addAction(action);
        markKind(action, Timeframe);
        m_timeframes.append(action);
    }

    m_oneClick = addAction(QString());
    m_oneClick->setCheckable(true);
    markKind(m_oneClick, OneClick);
    m_autoScroll = addAction(QString());
    m_autoScroll->setCheckable(true);
    // Auto scroll starts switched on; one-click trading and chart shift start off.
    m_autoScroll->setChecked(true);
    markKind(m_autoScroll, AutoScroll);
    m_chartShift = addAction(QString());
    m_chartShift->setCheckable(true);
    markKind(m_chartShift, ChartShift);

    m_indicators = addMenu(QString());
    // The submenu stays hidden until addIndicatorAction puts an entry in it.
    m_indicators->menuAction()->setVisible(false);

    m_objectList = addAction(QString());
    markKind(m_objectList, ObjectList);

    m_colours = addMenu(QString());
    for (const ColourEntry &entry : colourEntries) {
        QAction *action = m_colours->addAction(QString());
        // The colour index rides in data(), which colourIndex and colourAction read back.
        action->setData(int(entry.index));
        markKind(action, Colour);
        m_colourActions.append(action);
    }
    addSeparator();
    m_alert = addAction(QString());
    markKind(m_alert, Alert);
    // Kept so setObjectEntriesShown can hide the separator together with the two object actions
    // that follow it.
    m_objectSeparator = addSeparator();
    m_objectProperties = addAction(QString());
    markKind(m_objectProperties, ObjectProperties);
    m_deleteObject = addAction(QString());
    markKind(m_deleteObject, DeleteObject);
    // The object entries start hidden.
    setObjectEntriesShown(false);
    // Texts come last, once every action they touch exists.
    retranslateUi();
}

void ChartContextMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMenu::changeEvent(event);
}

void ChartContextMenu::retranslateUi()
{
    // The menu is built once per chart; timeframe names are the same in every language.
    m_timeframesMenu->setTitle(tr("Timeframes"));
    m_oneClick->setText(tr("One Click Trading"));
    m_autoScroll->setText(tr("Auto Scroll"));
    m_chartShift->setText(tr("Chart Shift"));
    m_indicators->setTitle(tr("Indicators"));
    m_objectList->setText(tr("Object list"));
    m_colours->setTitle(tr("Change Colors"));
    for (int i = 0; i < m_colourActions.size(); ++i)
        m_colourActions.at(i)->setText(tr(colourEntries[i].text));
    for (QAction *action : qAsConst(m_indicatorActions))
        action->setText(IndicatorCatalog::displayText(indicatorKey(action)));
    // The price is stored, so this entry keeps it across a language change.
    m_alert->setText(tr("Alert at %1").arg(m_alertPrice));
    m_objectProperties->setText(tr("Object properties…"));
    m_deleteObject->setText(tr("Delete object"));
}

void ChartContextMenu::setObjectEntriesShown(bool shown)
{
    m_objectSeparator->setVisible(shown);
    m_objectProperties->setVisible(shown);
    m_deleteObject->setVisible(shown);
}

void ChartContextMenu::setAlertPriceText(const QString &price)
{
    m_alertPrice = price;
    m_alert->setText(tr("Alert at %1").arg(m_alertPrice));
}

ChartContextMenu::Kind ChartContextMenu::kindOf(const QAction *action) const
{
    if (!action)
        return None;
    const QVariant kind = action->property(kindProperty);
    // An action without the property, such as a submenu's own action, counts as None.
    return kind.isValid() ? Kind(kind.toInt()) : None;
}

ChartColour::Index ChartContextMenu::colourIndex(const QAction *action)
{
    // Meant for colour entries, whose data holds the index; an action with no int data reads as 0,
    // which is Background.
    return ChartColour::Index(action->data().toInt());
}

QString ChartContextMenu::colourDialogTitle(ChartColour::Index index)
{
    // Bull and bear share a title for the fill and for the outline; Axis and any value outside the
    // enum fall through to the axis title after the switch.
    switch (index) {
    case ChartColour::Background:
        return tr("Select Background Color");
    case ChartColour::TrendLine:
        return tr("Select Line Color");
    case ChartColour::BullFill:
    case ChartColour::BearFill:
        return tr("Select Candle Color");
    case ChartColour::BullOutline:
    case ChartColour::BearOutline:
        return tr("Select Candle Pen Color");
    case ChartColour::Grid:
        return tr("Select Grid Color");
    case ChartColour::Axis:
    case ChartColour::Count:
        break;
    }
    return tr("Select Axis Color");
}

// Matched on the shown text, which for timeframes is the table label and is never changed by
// retranslateUi.
QAction *ChartContextMenu::timeframeAction(const QString &label) const
{
    for (QAction *action : m_timeframes) {
        if (action->text() == label)
            return action;
    }
    return nullptr;
}

void ChartContextMenu::checkPeriod(int period)
{
    // If the label matches no entry, nothing is checked or unchecked.
    if (QAction *action = timeframeAction(Timeframe::label(period)))
        action->setChecked(true);
}

QAction *ChartContextMenu::addIndicatorAction(const QString &text)
{
    // Shown translated, while the English text stays in the property as the key.
    QAction *action = m_indicators->addAction(IndicatorCatalog::displayText(text));
    action->setCheckable(true);
    markKind(action, Indicator);
    action->setProperty(indicatorProperty, text);
    m_indicatorActions.append(action);
    // The first indicator entry makes the submenu visible.
    m_indicators->menuAction()->setVisible(true);
    return action;
}

QString ChartContextMenu::indicatorKey(const QAction *action)
{
    // Empty for a null action or one without the key.
    return action ? action->property(indicatorProperty).toString() : QString();
}

QAction *ChartContextMenu::colourAction(ChartColour::Index index) const
{
    // A linear search over the eight colour entries; null when none carries the index.
    for (QAction *action : m_colourActions) {
        if (colourIndex(action) == index)
            return action;
    }
    return nullptr;
}
