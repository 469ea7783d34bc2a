#pragma once

#include <QObject>
#include <QPointer>

#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class PeriodSeparators;
class QPrinter;
class SymbolChartWidget;

// The chart's workspace entries at the end of its context menu: period
// separators (remembered per symbol), its templates ("Templates") and the picture ("Save as Picture…", "Copy
// to Clipboard", "Print…").
class ChartWorkspaceMenu : public QObject
{
    Q_OBJECT
public:
    explicit ChartWorkspaceMenu(SymbolChartWidget *chart);

    // The one of a chart (every chart has one).
    static ChartWorkspaceMenu *of(const SymbolChartWidget *chart);

    QAction *savePictureAction() const { return m_savePicture; }
    QAction *copyAction() const { return m_copy; }
    QAction *printAction() const { return m_print; }
    QAction *periodSeparatorsAction() const { return m_separatorsAction; }
    PeriodSeparators *periodSeparatorLines() const { return m_separators; }
    bool periodSeparators() const;
    void setPeriodSeparators(bool on);
    QMenu *templatesMenu() const { return m_templates; }
    QMenu *loadTemplateMenu() const { return m_loadTemplate; }
    QAction *saveTemplateAction() const { return m_saveTemplate; }
    QAction *removeTemplateAction() const { return m_removeTemplate; }

    // "symbol, timeframe, time" of the picture's corner.
    QString caption() const;
    // Asks for a file name (the hook answers instead of the dialog when set).
    using FileNameHook = std::function<QString(const QString &proposedName)>;
    static void setFileNameHook(FileNameHook hook);
    // Prints on the printer (the hook answers instead of the print dialog when set).
    using PrinterHook = std::function<bool(QPrinter *printer)>;
    static void setPrinterHook(PrinterHook hook);

    // Asks for a template name (choices empty) or for one of the choices; the
    // hook answers instead of the dialog when set. Empty: cancelled.
    using AskHook = std::function<QString(const QString &title, const QStringList &choices)>;
    static void setAskHook(AskHook hook);

    // Each says what went wrong in a message box and returns false.
    bool saveTemplate(const QString &name);
    // A damaged template or one from a newer version is skipped with a journal line.
    bool loadTemplate(const QString &name);
    bool removeTemplate(const QString &name);
    void askSaveTemplate();
    void askRemoveTemplate();

    void savePicture();
    void copyToClipboard();
    void printChart();

signals:
    void pictureSaved(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void fillLoadMenu();
    QString ask(const QString &title, const QStringList &choices);
    void warn(const QString &title, const QString &text);

    SymbolChartWidget *m_chart;
    QAction *m_savePicture = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_print = nullptr;
    PeriodSeparators *m_separators = nullptr;
    QAction *m_separatorsAction = nullptr;
    QMenu *m_templates = nullptr;
    QAction *m_saveTemplate = nullptr;
    QMenu *m_loadTemplate = nullptr;
    QAction *m_removeTemplate = nullptr;
};
