#pragma once

#include <QPushButton>

// A "Close" button that knows what it closes: pressing it says which ticket,
// and whether it is a position (type 1) or a pending order (type 2).
class MyCloseButton : public QPushButton
{
    Q_OBJECT
public:
    MyCloseButton(const QString &text, qint64 ticket, int type, QWidget *parent = nullptr);

    qint64 ticket() const { return m_ticket; }
    int type() const { return m_type; }

signals:
    void clicked(qint64 ticket, int type);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    qint64 m_ticket;
    int m_type;
    bool m_defaultText; // "Close", in the current language
};
