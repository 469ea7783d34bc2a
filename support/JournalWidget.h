#pragma once

#include <QDateTime>
#include <QWidget>

class QTableWidget;

// The journal tab: one row per logged event, in event order.
class JournalWidget : public QWidget
{
    Q_OBJECT
public:
    explicit JournalWidget(QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

public slots:
    void addItem(const QDateTime &time, const QString &server, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    // The width a cell needs for text in the table's font.
    int cellWidth(const QString &text) const;
    // Time and source at their texts' widths; fitted from the time pattern and the
    // widest source so far, so adding a row never measures the others.
    void fitColumns();

    QTableWidget *m_table;
    QString m_widestSource;
};
