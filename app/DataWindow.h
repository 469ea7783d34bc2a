#pragma once

#include <QDockWidget>
#include <QPointer>
#include <functional>

class QTableWidget;
class QTimeZone;
class SymbolChartWidget;

// The "Data Window" dock: the values of the bar under the pointer on
// whichever chart the pointer moves over. It listens only while shown.
class DataWindow : public QDockWidget
{
    Q_OBJECT
public:
    using ZoneProvider = std::function<QTimeZone()>;
    DataWindow(ZoneProvider zone, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    // Reads the bar at the pointer position pos (chart coordinates).
    void showBarAt(SymbolChartWidget *chart, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void listen(bool on);
    void retranslate();
    void fitRows();

    ZoneProvider m_zone;
    QTableWidget *m_table;
    bool m_listening = false;
};
