#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;

// The "Languages" submenu of the View menu. Choosing an entry announces the
// catalogue to load (an empty path for English); the window does the switch.
class ClientLanguage : public QObject
{
    Q_OBJECT
public:
    explicit ClientLanguage(QObject *parent = nullptr);
    ~ClientLanguage() override;

    static QString turkishFile();
    static QString arabicFile();

    // Adds the submenu at the end of the given menu.
    void addMenuTo(QMenu *viewMenu);
    QMenu *menu() const { return m_menu; }

    // Checks the entry of the language in effect (after a failed load, English).
    void showLanguage(const QString &languageFile);

    // Sets the texts again; the menu's own texts follow the language too.
    void retranslate();

signals:
    void languageChanged(const QString &languageFile);

private:
    QPointer<QMenu> m_menu;
    QActionGroup *m_group = nullptr;
    QAction *m_english = nullptr;
    QAction *m_turkish = nullptr;
    QAction *m_arabic = nullptr;
};
