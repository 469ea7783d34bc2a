#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;

// The notices of alerts and trade events: small framed boxes stacked in the
// bottom right corner of the window, newest at the bottom. They take no focus
// and never block the window; each closes by its button or after a while.
class AlertNotices : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxShown = 5;
    static constexpr int lifetimeMs = 20000;

    // Notices are drawn over host (the main window's central area).
    explicit AlertNotices(QWidget *host, QObject *parent = nullptr);

    // Title and text are shown as plain text.
    void show(const QString &title, const QString &text);
    QList<QFrame *> notices() const;
    void closeAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_host;
    QList<QPointer<QFrame>> m_notices;
};
