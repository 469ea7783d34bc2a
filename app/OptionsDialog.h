#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QTabWidget;
class QWidget;

// Tools -> Options: the trader's standing choices, one page per area. The
// "Trade" page decides whether the trade table asks before it closes or deletes.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(QWidget *parent = nullptr);

    QCheckBox *askBeforeClosingBox() const { return m_askBeforeClosing; }

    // Stores the choices; OK does this before closing.
    void apply();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QTabWidget *m_pages = nullptr;
    QWidget *m_tradePage = nullptr;
    QCheckBox *m_askBeforeClosing = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
