/*
 * Declares the object-list dialog over one SymbolChartWidget. The accessors expose its list and
 * buttons, and the public slots are named in the on_<objectName>_<signal> form that
 * connectSlotsByName matches.
 */
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class SymbolChartWidget;

// Lists the drawn objects of a chart's current timeframe and deletes them,
// one at a time or all at once.
class ChartObjectListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChartObjectListDialog(SymbolChartWidget *chart);

    QListWidget *listWidget() const { return m_list; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *deleteAllButton() const { return m_deleteAll; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *editButton() const { return m_edit; }

public slots:
    // Renaming a slot or a child's object name breaks that match without any error, and the button
    // then does nothing.
    void on_listWidget_currentRowChanged(int currentRow);
    void on_closeButton_clicked();
    void on_deleteButton_clicked();
    void on_deleteAllButton_clicked();
    void on_editButton_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void fill();

    SymbolChartWidget *m_chart;
    QLabel *m_title;
    QListWidget *m_list;
    QPushButton *m_delete;
    QPushButton *m_deleteAll;
    QPushButton *m_close;
    QPushButton *m_edit = nullptr;
};
