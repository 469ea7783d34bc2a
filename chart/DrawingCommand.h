#pragma once

#include "chart/ObjectLook.h"
#include "chart/indicators/IndicatorInstances.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUndoCommand>
#include <QVector>

#include <optional>

class ChartDrawingTools;
class ChartIndicatorInstances;

// Everything needed to make a drawn object again: its name (which says its
// kind and id), the plot coordinates of its points and its look.
struct DrawingShape
{
    QString name;
    QVector<QPointF> points;
    ObjectLook look;

    bool operator==(const DrawingShape &o) const
    {
        return name == o.name && points == o.points && look == o.look;
    }
    bool operator!=(const DrawingShape &o) const { return !(*this == o); }
};

// One step of the trader's drawing: objects of a timeframe as they were and
// as they became (absent before: made; absent after: deleted). Pushed after
// the change is already on the chart, so the first redo only confirms it.
// Objects of every timeframe are held by the times of their points, since
// the bars under them change with the timeframe.
class DrawingCommand : public QUndoCommand
{
public:
    struct Change
    {
        int id = 0;
        std::optional<DrawingShape> before;
        std::optional<DrawingShape> after;
    };

    DrawingCommand(ChartDrawingTools *tools, int period, QVector<Change> changes, const QString &text);

    void undo() override;
    void redo() override;

private:
    ChartDrawingTools *m_tools;
    int m_period;
    QVector<Change> m_changes;
};

// One step of drawing in an indicator pane: the lines of a tuned instance as
// they were and as they became. An instance gone since makes it do nothing.
class PaneObjectsCommand : public QUndoCommand
{
public:
    PaneObjectsCommand(ChartIndicatorInstances *instances, int id,
                       QVector<IndicatorInstances::PaneObject> before,
                       QVector<IndicatorInstances::PaneObject> after, const QString &text);

    void undo() override;
    void redo() override;

private:
    QPointer<ChartIndicatorInstances> m_instances;
    int m_id;
    QVector<IndicatorInstances::PaneObject> m_before;
    QVector<IndicatorInstances::PaneObject> m_after;
};
