/*
 * A rich-text label laid over the MDI area's viewport that shows a login prompt and a demo-account
 * link while no chart window has appeared. Its viewport event filter follows resizes and rechecks
 * visibility whenever sub-windows come or go. Once a chart has been seen, the label stays hidden
 * until setSessionActive(false) clears that flag.
 */
#include "app/ChartAreaHint.h"

#include <QEvent>
#include <QMdiArea>
#include <QTimer>

namespace {
const QString kDemoLink = QStringLiteral("open-demo");
}

// Parented to the viewport so it covers just the chart space and sees the same child events the
// filter watches.
ChartAreaHint::ChartAreaHint(QMdiArea *area) : QLabel(area->viewport()), m_area(area)
{
    setObjectName(QStringLiteral("chartAreaHint"));
    // Near the top: the login dialog opens over the middle of the window.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Links are not opened by the label; linkActivated is handled below.
    setOpenExternalLinks(false);
    QFont hintFont = font();
    // The font is 1.5 times the inherited size.
    hintFont.setPointSizeF(hintFont.pointSizeF() * 1.5);
    setFont(hintFont);
    setStyleSheet(QStringLiteral("QLabel { color: #202020; }"));
    place();
    connect(this, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link == kDemoLink)
            emit demoAccountRequested();
    });
    // Sub-windows come and go as children of the viewport.
    area->viewport()->installEventFilter(this);
    retranslateUi();
    refresh();
}

void ChartAreaHint::setSessionActive(bool active)
{
    // Ending a session forgets that a chart was seen, so the hint can return once the area is
    // empty; starting a session only rechecks.
    if (!active)
        m_chartSeen = false;
    refresh();
}

bool ChartAreaHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            // A sub-window is announced before it is whole: look once it is.
            QTimer::singleShot(0, this, &ChartAreaHint::refresh);
            break;
        default:
            break;
        }
    }
    // The filter never consumes an event.
    return QLabel::eventFilter(watched, event);
}

void ChartAreaHint::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QLabel::changeEvent(event);
}

void ChartAreaHint::retranslateUi()
{
    // The translated texts are HTML-escaped because the label renders rich text; the href is the
    // fixed kDemoLink that the link handler compares.
    setText(QStringLiteral("<p>%1</p><p><a href=\"%2\">%3</a></p>")
                .arg(tr("Log in to see prices and charts.").toHtmlEscaped(), kDemoLink,
                     tr("Open a demo account").toHtmlEscaped()));
}

void ChartAreaHint::place()
{
    const QRect area = m_area->viewport()->rect();
    // The top margin is an eighth of the height but at least 24: a 600-pixel viewport gives 75.
    setContentsMargins(24, qMax(24, area.height() / 8), 24, 24);
    setGeometry(area);
}

void ChartAreaHint::refresh()
{
    const bool noChart = m_area->subWindowList().isEmpty();
    if (!noChart)
        m_chartSeen = true;
    // Shown only while the area is empty and no chart has been seen since the last session ended.
    setVisible(noChart && !m_chartSeen);
}
