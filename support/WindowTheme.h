#pragma once

#include <QMenu>
#include <QObject>
#include <QPalette>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;

// The look of the program: "system" (the desktop's style and palette),
// "light" or "dark" (both on the Fusion style). The choice is kept in the
// program's settings; apply the saved one before the first window shows.
class WindowTheme : public QObject
{
    Q_OBJECT
public:
    explicit WindowTheme(QObject *parent = nullptr);
    ~WindowTheme() override;

    static QString systemName();
    static QString lightName();
    static QString darkName();
    // The saved choice; "system" when none or an unknown one is saved.
    static QString savedName();
    // Sets the style and palette of the application for a theme without a
    // menu or a window: what the program does at start.
    static void applyToApplication(const QString &name);
    static QPalette darkPalette();

    // Adds the "Theme" submenu at the end of the given menu.
    void addMenuTo(QMenu *viewMenu);
    QMenu *menu() const { return m_menu; }
    QString current() const { return m_current; }
    // Applies, saves and checks the entry; an unknown name changes nothing.
    bool apply(const QString &name);
    void retranslate();

signals:
    void themeChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void repolishStyledWidgets();
    QPointer<QMenu> m_menu;
    QActionGroup *m_group = nullptr;
    QAction *m_system = nullptr;
    QAction *m_light = nullptr;
    QAction *m_dark = nullptr;
    QString m_current;
};
