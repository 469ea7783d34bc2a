/*
 * Shows short-lived notice boxes as child widgets of the host and keeps them stacked up from its
 * bottom right corner. show builds a frame and first drops the oldest once maxShown are listed.
 * place then lays the frames out from the newest upward. place runs again when a notice closes
 * and, through the event filter, whenever the host is resized. Frames are held through QPointer,
 * so one deleted elsewhere reads as null and is skipped.
 */
#include "app/AlertNotices.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// Every notice has this fixed width.
constexpr int kWidth = 300;
// The gap to the host's right and bottom edges; notices are spaced by half of it.
constexpr int kMargin = 8;

} // namespace

AlertNotices::AlertNotices(QWidget *host, QObject *parent) : QObject(parent), m_host(host)
{
    // Watching the host lets a resize move the stack with its corner.
    if (host)
        host->installEventFilter(this);
}

void AlertNotices::show(const QString &title, const QString &text)
{
    // Without a host, nothing is shown.
    if (!m_host)
        return;
    // The oldest goes when the stack is full.
    while (m_notices.size() >= maxShown) {
        if (QFrame *oldest = m_notices.takeFirst())
            oldest->deleteLater();
    }
    auto *notice = new QFrame(m_host);
    notice->setObjectName(QStringLiteral("alertNotice"));
    notice->setFrameShape(QFrame::StyledPanel);
    notice->setAutoFillBackground(true);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setStyleSheet(
        QStringLiteral("QFrame#alertNotice { background: #fffbe6; border: 1px solid #c8a400; }"));
    auto *heading = new QLabel(title, notice);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *body = new QLabel(text, notice);
    body->setObjectName(QStringLiteral("alertNoticeText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    auto *close = new QToolButton(notice);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QGridLayout(notice);
    layout->setContentsMargins(8, 4, 4, 6);
    layout->addWidget(heading, 0, 0);
    layout->addWidget(close, 0, 1, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(body, 1, 0, 1, 2);
    // The close button and the timer both capture this pointer. The timer is tied to the frame and
    // does not fire once the frame is deleted. A second removal finds nothing to remove and only
    // lays the stack out again.
    QPointer<QFrame> guard(notice);
    connect(close, &QToolButton::clicked, this, [this, guard] {
        if (guard)
            guard->deleteLater();
        m_notices.removeAll(guard);
        place();
    });
    QTimer::singleShot(lifetimeMs, notice, [this, guard] {
        m_notices.removeAll(guard);
        if (guard)
            guard->deleteLater();
        place();
    });
    m_notices.append(guard);
    // A fixed width lets adjustSize pick the height the wrapped text needs.
    notice->setFixedWidth(kWidth);
    notice->adjustSize();
    notice->show();
    notice->raise();
    place();
}

QList<QFrame *> AlertNotices::notices() const
{
    // Only frames still alive are returned.
    QList<QFrame *> shown;
    for (const QPointer<QFrame> &notice : m_notices) {
        if (notice)
            shown.append(notice.data());
    }
    return shown;
}

void AlertNotices::closeAll()
{
    for (const QPointer<QFrame> &notice : qAsConst(m_notices)) {
        if (notice)
            notice->deleteLater();
    }
    m_notices.clear();
}

void AlertNotices::place()
{
    if (!m_host)
        return;
    // Walks from the newest at the end of the list upward, placing each bottom edge above the
    // last. For example, a host of height 600 and two notices of height 80 put the newest at y 512
    // and the older at 428, both at x width-308.
    int bottom = m_host->height() - kMargin;
    for (int i = m_notices.size() - 1; i >= 0; --i) {
        QFrame *notice = m_notices.at(i);
        if (!notice)
            continue;
        const int height = notice->sizeHint().height();
        notice->setGeometry(m_host->width() - kWidth - kMargin, bottom - height, kWidth, height);
        notice->raise();
        bottom -= height + kMargin / 2;
    }
}

bool AlertNotices::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    // Returning the base result lets the resize still reach the host.
    return QObject::eventFilter(watched, event);
}
