#include "chart/DrawingCommand.h"

#include "chart/ChartDrawingTools.h"

DrawingCommand::DrawingCommand(ChartDrawingTools *tools, int period, QVector<Change> changes,
                               const QString &text)
    : QUndoCommand(text), m_tools(tools), m_period(period), m_changes(std::move(changes))
{
}

void DrawingCommand::undo()
{
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it)
        m_tools->applyShape(m_period, it->id, m_tools->toKeys(it->before));
}

void DrawingCommand::redo()
{
    for (const Change &change : qAsConst(m_changes))
        m_tools->applyShape(m_period, change.id, m_tools->toKeys(change.after));
}
