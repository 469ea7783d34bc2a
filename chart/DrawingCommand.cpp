#include "chart/DrawingCommand.h"

#include "chart/ChartDrawingTools.h"
#include "chart/ChartIndicatorInstances.h"

DrawingCommand::DrawingCommand(ChartDrawingTools *tools, int period, QVector<Change> changes,
                               const QString &text)
    : QUndoCommand(text), m_tools(tools), m_period(period), m_changes(std::move(changes))
{
}

void DrawingCommand::undo()
{
    // Undone in reverse. Example: two changes to the same id, A then B, undo B first and then A,
    // so the object ends at A's before.
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it)
        m_tools->applyShape(m_period, it->id, m_tools->toKeys(it->before));
}

void DrawingCommand::redo()
{
    // Redone in recorded order, ending at the last change's after.
    for (const Change &change : qAsConst(m_changes))
        m_tools->applyShape(m_period, change.id, m_tools->toKeys(change.after));
}

PaneObjectsCommand::PaneObjectsCommand(ChartIndicatorInstances *instances, int id,
                                       QVector<IndicatorInstances::PaneObject> before,
                                       QVector<IndicatorInstances::PaneObject> after, const QString &text)
    : QUndoCommand(text), m_instances(instances), m_id(id), m_before(std::move(before)),
      m_after(std::move(after))
{
}

void PaneObjectsCommand::undo()
{
    // The QPointer is null once the instances object is deleted, and then undo does nothing.
    if (m_instances)
        m_instances->setObjects(m_id, m_before);
}

void PaneObjectsCommand::redo()
{
    // Pushed once the lines are drawn: the first redo finds them so already.
    if (m_instances && m_instances->objects(m_id) != m_after)
        m_instances->setObjects(m_id, m_after);
}
