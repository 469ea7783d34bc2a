/*
 * Builds the window's arrangement around the trading panels. The constructor docks a hidden data
 * window, adds the theme and profile menus, and puts a "New Chart" submenu into File just before
 * the profiles menu. It also hooks newly opened charts to the default template. Each theme change
 * runs followTheme, which is also run once at construction. The "New Chart" menu is refilled every
 * time it is about to show, and an event filter retitles it when the language changes.
 */
#include "app/Workspace.h"

#include "app/ChartAreaHint.h"
#include "app/ChartProfiles.h"
#include "app/ChartWindows.h"
#include "app/DataWindow.h"
#include "app/MainWindowForm.h"
#include "chart/ChartColour.h"
#include "chart/ChartManager.h"
#include "chart/ChartTemplate.h"
#include "chart/ChartWorkspaceMenu.h"
#include "chart/SymbolChartWidget.h"
#include "data/SymbolDataStorage.h"
#include "support/ReadableColour.h"
#include "support/WindowTheme.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTableWidget>
#include <QTimeZone>

Workspace::Workspace(const Parts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    ChartManager *manager = parts.chartManager;
    // The lambda keeps only the manager pointer and asks for the zone at each use, so without a
    // chart manager the data window reads times as UTC.
    m_dataWindow = new DataWindow([manager] { return manager ? manager->serverZone() : QTimeZone::utc(); },
                                  parts.window);
    parts.window->addDockWidget(Qt::RightDockWidgetArea, m_dataWindow);
    m_dataWindow->hide();
    parts.form->menuView->addAction(m_dataWindow->toggleViewAction());

    m_theme = new WindowTheme(this);
    m_theme->addMenuTo(parts.form->menuView);
    connect(m_theme, &WindowTheme::themeChanged, this, &Workspace::followTheme);
    // Run once here so that chart presets and style sheets match the theme already in force, not
    // just later changes.
    followTheme();

    ChartProfiles::Parts profileParts;
    profileParts.window = parts.window;
    profileParts.area = parts.form->graphArea;
    profileParts.chartWindows = parts.chartWindows;
    profileParts.symbols = parts.symbols;
    profileParts.account = parts.account;
    m_profiles = new ChartProfiles(profileParts, this);
    m_profiles->addMenuTo(parts.form->menuFile);

    m_newChart = new QMenu(parts.form->menuFile);
    m_newChart->setObjectName(QStringLiteral("menuNewChart"));
    m_newChart->setTitle(tr("New Chart"));
    parts.form->menuFile->insertMenu(m_profiles->menu()->menuAction(), m_newChart);
    connect(m_newChart, &QMenu::aboutToShow, this, &Workspace::fillNewChartMenu);
    // Without this filter the menu title would stay in the language it was built in.
    m_newChart->installEventFilter(this);

    if (parts.chartWindows)
        connect(parts.chartWindows, &ChartWindows::chartOpened, this, &Workspace::applyDefaultTemplate);
}

void Workspace::fillNewChartMenu()
{
    // Clearing deletes the actions of the last fill, so the menu shows the symbols as they are
    // when it opens.
    m_newChart->clear();
    if (!m_parts.symbols)
        return;
    // With symbolList A,B,A where only A is shown, shown becomes [A]; allSymbols A,B,C then gives
    // others [B,C].
    QStringList shown;
    QStringList others;
    // The market watch's order first, then every other symbol of the account.
    for (const QString &symbol : m_parts.symbols->symbolList())
        if (m_parts.symbols->setting(symbol).shown && !shown.contains(symbol))
            shown << symbol;
    for (const QString &symbol : m_parts.symbols->allSymbols())
        if (!shown.contains(symbol))
            others << symbol;
    auto add = [this](const QString &symbol) {
        QAction *action = m_newChart->addAction(symbol);
        // The symbol is captured by value so each action opens its own chart, and chartWindows is
        // checked when the action fires, not when it is built.
        connect(action, &QAction::triggered, this, [this, symbol] {
            if (m_parts.chartWindows)
                m_parts.chartWindows->showChartGraph(symbol);
        });
    };
    for (const QString &symbol : shown)
        add(symbol);
    // A separator only between two non-empty groups.
    if (!shown.isEmpty() && !others.isEmpty())
        m_newChart->addSeparator();
    for (const QString &symbol : others)
        add(symbol);
}

bool Workspace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_newChart && event->type() == QEvent::LanguageChange)
        m_newChart->setTitle(tr("New Chart"));
    return QObject::eventFilter(watched, event);
}

void Workspace::applyDefaultTemplate(SymbolChartWidget *chart)
{
    // With no default template file in the template folder, the chart keeps the preset colours it
    // opened with.
    if (!QFile::exists(
            QDir(ChartTemplate::folder()).filePath(ChartTemplate::defaultName() + QLatin1String(".json"))))
        return;
    // Charts without a workspace menu are skipped.
    if (ChartWorkspaceMenu *menu = ChartWorkspaceMenu::of(chart))
        menu->loadTemplate(ChartTemplate::defaultName());
}

bool Workspace::setTheme(const QString &name)
{
    return m_theme->apply(name);
}

QList<QColor> Workspace::chartPreset(const QString &theme)
{
    if (theme == WindowTheme::lightName())
        return ChartColour::lightPreset();
    if (theme == WindowTheme::darkName())
        return ChartColour::darkPreset();
    // Under "system" the application's palette is the desktop's.
    if (ReadableColour::isDark(QApplication::palette().color(QPalette::Window)))
        return ChartColour::darkPreset();
    return ChartManager::defaultChartColours();
}

void Workspace::followTheme()
{
    // Charts open now keep their colours; the next ones take the theme's.
    if (m_parts.chartManager)
        m_parts.chartManager->setPresetColours(chartPreset(m_theme->current()));
    const bool dark = ReadableColour::isDark(QApplication::palette().color(QPalette::Base));
    // The area keeps the brush it was built with.
    m_parts.form->graphArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    // The empty sheet in dark mode lets the palette's base show, and light mode pins the table to
    // white.
    m_parts.form->tradeTableWidget->setStyleSheet(dark ? QString()
                                                       : QStringLiteral("background-color: #FFFFFF;"));
    if (m_parts.chartHint)
        m_parts.chartHint->setStyleSheet(
            QStringLiteral("QLabel { color: %1; }")
                .arg(dark ? QStringLiteral("#e6e6e6") : QStringLiteral("#202020")));
}
