#pragma once

#include <QLabel>

class QMdiArea;

// The words in the empty chart area until the first chart opens: how to get
// prices, with a link to the demo account dialog for a trader without an
// account. It comes back when a session ends and no chart is left.
class ChartAreaHint : public QLabel
{
    Q_OBJECT
public:
    explicit ChartAreaHint(QMdiArea *area);

public slots:
    void setSessionActive(bool active);

signals:
    void demoAccountRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void place();
    void refresh();

    QMdiArea *m_area;
    bool m_chartSeen = false;
};
