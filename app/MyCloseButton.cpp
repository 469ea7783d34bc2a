/*
 * Pairs a push button with a ticket and a type, re-emits its click with both, and labels itself
 * with a translated "Close" when given empty text.
 */
#include "app/MyCloseButton.h"

#include <QEvent>

// m_defaultText is true only for empty text, so only then does retranslateUi set the label.
MyCloseButton::MyCloseButton(const QString &text, qint64 ticket, int type, QWidget *parent)
    : QPushButton(text, parent), m_ticket(ticket), m_type(type), m_defaultText(text.isEmpty())
{
    retranslateUi();
    // The plain click is forwarded as the signal that carries the ticket and type.
    connect(this, &QAbstractButton::clicked, this, [this] { emit clicked(m_ticket, m_type); });
}

void MyCloseButton::changeEvent(QEvent *event)
{
    // Relabels on a language change before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QPushButton::changeEvent(event);
}

void MyCloseButton::retranslateUi()
{
    // A text given by the caller is the caller's to translate.
    if (m_defaultText)
        setText(tr("Close"));
}
