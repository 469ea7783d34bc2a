/*
 * Switches the whole application between the desktop's own look and a light or dark look on the
 * Fusion style, and offers the choice as an exclusive, checkable menu. The desktop's style name
 * and palette are captured once, before any theme changes them, so that choosing system can
 * restore them later. Every menu entry goes through apply, which sets the look, stores the name
 * under the Theme key of the program's settings and re-checks the entries. At start, savedName
 * reads that key back for applyToApplication.
 */
#include "support/WindowTheme.h"

#include "data/AccountPaths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

const char *const kSettingsKey = "Theme";

QSettings programSettings()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName());
}

// What the desktop gave before the program changed anything.
struct DesktopLook
{
    QString style;
    QPalette palette;
    bool known = false;
};

DesktopLook &desktopLook()
{
    // This function-local static is filled on the first call made while an application object
    // exists and is never refreshed. The constructor and applyToApplication both call it before
    // changing anything.
    static DesktopLook look;
    if (!look.known && qApp) {
        look.style = QApplication::style()->objectName();
        look.palette = QApplication::palette();
        look.known = true;
    }
    return look;
}

bool isKnown(const QString &name)
{
    return name == WindowTheme::systemName() || name == WindowTheme::lightName() ||
           name == WindowTheme::darkName();
}

} // namespace

WindowTheme::WindowTheme(QObject *parent) : QObject(parent)
{
    desktopLook();
    m_current = savedName();
    // The menu is created without a parent, and the destructor deletes it unless addMenuTo has
    // given it one; the QPointer turns null if that parent deletes it first.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("menuTheme"));
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    // Takes the member pointer by reference so that m_system, m_light and m_dark each get set.
    // Every entry carries its theme name as data, which apply compares to re-check the entries.
    auto add = [this](QAction *&action, const char *objectName, const QString &name) {
        action = m_menu->addAction(QString());
        action->setObjectName(QLatin1String(objectName));
        action->setCheckable(true);
        action->setData(name);
        action->setChecked(name == m_current);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, name] { apply(name); });
    };
    add(m_system, "actionThemeSystem", systemName());
    add(m_light, "actionThemeLight", lightName());
    add(m_dark, "actionThemeDark", darkName());
    // Language changes are delivered to the menu, not to this object, so the filter relays them to
    // retranslate.
    m_menu->installEventFilter(this);
    retranslate();
}

WindowTheme::~WindowTheme()
{
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

QString WindowTheme::systemName()
{
    return QStringLiteral("system");
}

QString WindowTheme::lightName()
{
    return QStringLiteral("light");
}

QString WindowTheme::darkName()
{
    return QStringLiteral("dark");
}

QString WindowTheme::savedName()
{
    const QString name = programSettings().value(QLatin1String(kSettingsKey)).toString();
    return isKnown(name) ? name : systemName();
}

QPalette WindowTheme::darkPalette()
{
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabled(0x80, 0x80, 0x80);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Midlight, QColor(0x3e, 0x3e, 0x3e));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xc0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xb4, 0x9c, 0xff));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

void WindowTheme::applyToApplication(const QString &name)
{
    if (!qApp || !isKnown(name))
        return;
    const DesktopLook &desktop = desktopLook();
    if (name == systemName()) {
        // The style is replaced only when it differs; otherwise the running style object is kept.
        if (QApplication::style()->objectName() != desktop.style)
            QApplication::setStyle(QStyleFactory::create(desktop.style));
        QApplication::setPalette(desktop.palette);
        repolishStyledWidgets();
        return;
    }
    // The style's object name is compared without regard to case, so a running Fusion style is
    // kept rather than created again.
    if (QApplication::style()->objectName().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Light uses Fusion's own standard palette, and dark uses the palette built above.
    QApplication::setPalette(name == darkName() ? darkPalette() : QApplication::style()->standardPalette());
    repolishStyledWidgets();
}

void WindowTheme::repolishStyledWidgets()
{
    // A widget with a style sheet keeps the palette it was polished with: without this the
    // toolbar's text buttons stayed dark on the dark theme.
    for (QWidget *widget : QApplication::allWidgets()) {
        const QString sheet = widget->styleSheet();
        if (!sheet.isEmpty()) {
            // Clearing the sheet and setting it again makes the widget polish once more with the
            // current palette.
            widget->setStyleSheet(QString());
            widget->setStyleSheet(sheet);
        }
    }
}

void WindowTheme::addMenuTo(QMenu *viewMenu)
{
    // Passing the current window flags keeps setParent from turning the menu into a plain child
    // widget; the view menu now owns it.
    m_menu->setParent(viewMenu, m_menu->windowFlags());
    viewMenu->addMenu(m_menu);
}

bool WindowTheme::apply(const QString &name)
{
    // An unknown name returns before anything, settings included, is touched.
    if (!isKnown(name))
        return false;
    applyToApplication(name);
    m_current = name;
    programSettings().setValue(QLatin1String(kSettingsKey), name);
    // The entries are checked by hand because apply may be called from code, not only through a
    // triggered entry.
    for (QAction *action : m_group->actions())
        action->setChecked(action->data().toString() == name);
    emit themeChanged(name);
    return true;
}

void WindowTheme::retranslate()
{
    m_menu->setTitle(tr("Theme"));
    m_system->setText(tr("System"));
    m_light->setText(tr("Light"));
    m_dark->setText(tr("Dark"));
}

bool WindowTheme::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the menu is being destroyed its QPointer must not be read as a QMenu.
    if (event->type() == QEvent::LanguageChange && watched == m_menu)
        retranslate();
    return QObject::eventFilter(watched, event);
}
