#pragma once

#include <QDialog>

class ChartIndicators;
class QListWidget;
class QPushButton;

// "Indicators on chart": the tuned indicators of a chart by their labels, to
// modify (their settings dialog) or delete.
class ChartIndicatorListDialog : public QDialog
{
    Q_OBJECT
public:
    ChartIndicatorListDialog(ChartIndicators *indicators, QWidget *parent = nullptr);

    QListWidget *listWidget() const { return m_list; }
    QPushButton *modifyButton() const { return m_modify; }
    QPushButton *deleteButton() const { return m_delete; }
    // The instance of the selected row, or 0.
    int selectedInstance() const;

public slots:
    void fill();

private:
    void updateButtons();

    ChartIndicators *m_indicators;
    QListWidget *m_list;
    QPushButton *m_modify;
    QPushButton *m_delete;
};
