#pragma once

#include "app/SessionAccount.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>

class ChartAreaHint;
class ChartProfiles;
class ChartManager;
class ChartWindows;
class DataWindow;
class MainWindowForm;
class QMenu;
class QMainWindow;
class SymbolDataStorage;
class SymbolChartWidget;
class WindowTheme;

// The trader's arrangement of the window around the panels: the theme, the
// data window, the profiles and the "default" template of newly opened charts. The main
// window builds it once and hands on.
class Workspace : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QMainWindow *window = nullptr;
        MainWindowForm *form = nullptr;
        ChartWindows *chartWindows = nullptr;
        ChartManager *chartManager = nullptr;
        ChartAreaHint *chartHint = nullptr;
        SymbolDataStorage *symbols = nullptr;
        std::function<SessionAccount()> account;
    };
    explicit Workspace(const Parts &parts, QObject *parent = nullptr);

    WindowTheme *theme() const { return m_theme; }
    DataWindow *dataWindow() const { return m_dataWindow; }
    ChartProfiles *profiles() const { return m_profiles; }
    // "New Chart" of the File menu: the symbols, those shown in the market watch first.
    QMenu *newChartMenu() const { return m_newChart; }
    void fillNewChartMenu();

    bool setTheme(const QString &name);
    // The colours a new chart takes under a theme: light and dark have their
    // presets; "system" the dark one on a dark desktop, else the plain defaults.
    static QList<QColor> chartPreset(const QString &theme);
    // The "default" template, when there is one, on a chart the trader opened.
    void applyDefaultTemplate(SymbolChartWidget *chart);

private:
    // Widgets whose own style sheets hold light colours follow the palette.
    void followTheme();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Parts m_parts;
    WindowTheme *m_theme = nullptr;
    DataWindow *m_dataWindow = nullptr;
    ChartProfiles *m_profiles = nullptr;
    QMenu *m_newChart = nullptr;
};
