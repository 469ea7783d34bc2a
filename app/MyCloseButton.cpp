#include "app/MyCloseButton.h"

MyCloseButton::MyCloseButton(const QString &text, qint64 ticket, int type, QWidget *parent)
    : QPushButton(text.isEmpty() ? tr("Close") : text, parent), m_ticket(ticket), m_type(type)
{
    connect(this, &QAbstractButton::clicked, this, [this] { emit clicked(m_ticket, m_type); });
}
