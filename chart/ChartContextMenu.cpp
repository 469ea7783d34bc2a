#include "chart/ChartContextMenu.h"

#include "chart/Timeframe.h"

#include <QActionGroup>

namespace {

const char *const kindProperty = "chartMenuKind";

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
    QMenu *timeframes = addMenu(tr("Timeframes"));
    m_timeframeGroup = new QActionGroup(this);
    m_timeframeGroup->setExclusive(true);
    for (const auto &entry : Timeframe::all()) {
        QAction *action = timeframes->addAction(entry.first);
        action->setCheckable(true);
        m_timeframeGroup->addAction(action);
        markKind(action, Timeframe);
        m_timeframes.append(action);
    }

    m_oneClick = addAction(tr("One Click Trading"));
    m_oneClick->setCheckable(true);
    markKind(m_oneClick, OneClick);

    m_indicators = addMenu(tr("Indicators"));
    m_indicators->menuAction()->setVisible(false);

    m_objectList = addAction(tr("Object list"));
    markKind(m_objectList, ObjectList);

    m_colours = addMenu(tr("Change Colors"));
    for (const ColourEntry &entry : colourEntries) {
        QAction *action = m_colours->addAction(tr(entry.text));
        action->setData(int(entry.index));
        markKind(action, Colour);
        m_colourActions.append(action);
    }
}

ChartContextMenu::Kind ChartContextMenu::kindOf(const QAction *action) const
{
    if (!action)
        return None;
    const QVariant kind = action->property(kindProperty);
    return kind.isValid() ? Kind(kind.toInt()) : None;
}

ChartColour::Index ChartContextMenu::colourIndex(const QAction *action)
{
    return ChartColour::Index(action->data().toInt());
}

QString ChartContextMenu::colourDialogTitle(ChartColour::Index index)
{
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
    if (QAction *action = timeframeAction(Timeframe::label(period)))
        action->setChecked(true);
}

QAction *ChartContextMenu::addIndicatorAction(const QString &text)
{
    QAction *action = m_indicators->addAction(text);
    action->setCheckable(true);
    markKind(action, Indicator);
    m_indicators->menuAction()->setVisible(true);
    return action;
}

QAction *ChartContextMenu::colourAction(ChartColour::Index index) const
{
    for (QAction *action : m_colourActions) {
        if (colourIndex(action) == index)
            return action;
    }
    return nullptr;
}
