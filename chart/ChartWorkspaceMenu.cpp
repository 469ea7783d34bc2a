/*
 * Adds the period-separator toggle, a Templates submenu and three picture actions to one chart's
 * context menu, and runs them against that chart. Separator visibility is stored in QSettings
 * under one key per symbol and restored at construction. Templates go through ChartTemplate:
 * capture and save, load and apply, or remove, all in ChartTemplate::folder(). The load submenu is
 * rebuilt when the Templates menu opens and after each save or removal. Pictures are grabbed with
 * ChartPicture and then saved, copied or printed. Three process-wide hooks can answer in place of
 * the file, print and input dialogs, and each dialog path checks whether the menu or dialog
 * survived the wait.
 */
#include "chart/ChartWorkspaceMenu.h"

#include "base/Logger.h"
#include "chart/ChartContextMenu.h"
#include "chart/ChartPicture.h"
#include "chart/ChartTemplate.h"
#include "chart/PeriodSeparators.h"
#include "chart/SymbolChartWidget.h"
#include "chart/Timeframe.h"
#include "data/AccountPaths.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Function-local static: one hook shared by every menu, built on first use. It stays empty until
// set, and while it is empty the real dialog is used.
ChartWorkspaceMenu::FileNameHook &fileNameHook()
{
    static ChartWorkspaceMenu::FileNameHook hook;
    return hook;
}

ChartWorkspaceMenu::PrinterHook &printerHook()
{
    static ChartWorkspaceMenu::PrinterHook hook;
    return hook;
}

ChartWorkspaceMenu::AskHook &askHook()
{
    static ChartWorkspaceMenu::AskHook hook;
    return hook;
}

// One key per symbol, so each symbol keeps its own separator setting across charts and restarts.
QString separatorsKey(const QString &symbol)
{
    return QStringLiteral("PeriodSeparators/%1").arg(symbol);
}

} // namespace

// Parented to the chart, so it is deleted with it; of() finds it because it is a direct child.
ChartWorkspaceMenu::ChartWorkspaceMenu(SymbolChartWidget *chart) : QObject(chart), m_chart(chart)
{
    setObjectName(QStringLiteral("chartWorkspaceMenu"));
    QMenu *menu = chart->contextMenu();
    menu->addSeparator();
    // Must exist before the toggled connection can fire, because setPeriodSeparators reads
    // m_separators.
    m_separators = new PeriodSeparators(chart);
    m_separatorsAction = menu->addAction(QString());
    m_separatorsAction->setObjectName(QStringLiteral("actionPeriodSeparators"));
    m_separatorsAction->setCheckable(true);
    connect(m_separatorsAction, &QAction::toggled, this, &ChartWorkspaceMenu::setPeriodSeparators);
    // The action starts unchecked. A stored true fires toggled, which reaches
    // setPeriodSeparators(true): it shows the lines, writes the same value back and queues a
    // replot. A stored false emits nothing.
    m_separatorsAction->setChecked(
        QSettings(AccountPaths::organisationName(), AccountPaths::applicationName())
            .value(separatorsKey(chart->symbol()), false)
            .toBool());
    // Texts are left empty here; retranslate() at the end fills them all.
    m_templates = menu->addMenu(QString());
    m_templates->setObjectName(QStringLiteral("menuTemplates"));
    m_saveTemplate = m_templates->addAction(QString());
    m_saveTemplate->setObjectName(QStringLiteral("actionSaveTemplate"));
    m_loadTemplate = m_templates->addMenu(QString());
    m_loadTemplate->setObjectName(QStringLiteral("menuLoadTemplate"));
    m_removeTemplate = m_templates->addAction(QString());
    m_removeTemplate->setObjectName(QStringLiteral("actionRemoveTemplate"));
    connect(m_saveTemplate, &QAction::triggered, this, &ChartWorkspaceMenu::askSaveTemplate);
    connect(m_removeTemplate, &QAction::triggered, this, &ChartWorkspaceMenu::askRemoveTemplate);
    // Refilled on each opening, so template files added or removed since the last opening appear.
    connect(m_templates, &QMenu::aboutToShow, this, &ChartWorkspaceMenu::fillLoadMenu);
    // Filled once now so the enabled state of Load and Remove is right before the first opening.
    fillLoadMenu();
    m_savePicture = menu->addAction(QString());
    m_savePicture->setObjectName(QStringLiteral("actionSavePicture"));
    m_copy = menu->addAction(QString());
    m_copy->setObjectName(QStringLiteral("actionCopyPicture"));
    m_print = menu->addAction(QString());
    m_print->setObjectName(QStringLiteral("actionPrintChart"));
    connect(m_savePicture, &QAction::triggered, this, &ChartWorkspaceMenu::savePicture);
    connect(m_copy, &QAction::triggered, this, &ChartWorkspaceMenu::copyToClipboard);
    connect(m_print, &QAction::triggered, this, &ChartWorkspaceMenu::printChart);
    // The filter only watches for LanguageChange and never swallows an event.
    menu->installEventFilter(this);
    retranslate();
}

ChartWorkspaceMenu *ChartWorkspaceMenu::of(const SymbolChartWidget *chart)
{
    // Returns the first direct child of this type, or null if there is none.
    return chart->findChild<ChartWorkspaceMenu *>(QString(), Qt::FindDirectChildrenOnly);
}

void ChartWorkspaceMenu::setFileNameHook(FileNameHook hook)
{
    fileNameHook() = std::move(hook);
}

bool ChartWorkspaceMenu::periodSeparators() const
{
    return m_separators->visible();
}

void ChartWorkspaceMenu::setPeriodSeparators(bool on)
{
    // Checking the action first keeps it in step when this is called directly. When called from
    // its own toggled signal, setChecked gets the value it already has and emits nothing, so there
    // is no recursion.
    m_separatorsAction->setChecked(on);
    if (m_separators->visible() == on)
        return;
    m_separators->setVisible(on);
    QSettings(AccountPaths::organisationName(), AccountPaths::applicationName())
        .setValue(separatorsKey(m_chart->symbol()), on);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ChartWorkspaceMenu::setAskHook(AskHook hook)
{
    askHook() = std::move(hook);
}

QString ChartWorkspaceMenu::ask(const QString &title, const QStringList &choices)
{
    if (askHook())
        return askHook()(title, choices);
    // The chart may be closed while the box waits: nothing of it is used after a close.
    const QPointer<ChartWorkspaceMenu> alive(this);
    bool ok = false;
    const QString answer =
        choices.isEmpty()
            ? QInputDialog::getText(m_chart, title, tr("Name:"), QLineEdit::Normal, QString(), &ok)
            : QInputDialog::getItem(m_chart, title, tr("Template:"), choices, 0, false, &ok);
    // If the menu was destroyed while the dialog ran, this returns empty, which callers treat as a
    // cancel.
    return alive && ok ? answer : QString();
}

void ChartWorkspaceMenu::fillLoadMenu()
{
    // clear() removes the old actions. Each new lambda captures its name by value, so it stays
    // valid after the list goes away.
    m_loadTemplate->clear();
    const QStringList names = ChartTemplate::names(ChartTemplate::folder());
    for (const QString &name : names) {
        QAction *action = m_loadTemplate->addAction(name);
        connect(action, &QAction::triggered, this, [this, name] { loadTemplate(name); });
    }
    // With no templates, both Load and Remove are disabled.
    m_loadTemplate->setEnabled(!names.isEmpty());
    m_removeTemplate->setEnabled(!names.isEmpty());
}

void ChartWorkspaceMenu::askSaveTemplate()
{
    // Empty choices asks for free text. Trimming comes after the cancel check, so a name of only
    // spaces becomes empty and isValidName refuses it with a message.
    const QString name = ask(tr("Save Template"), {});
    if (!name.isEmpty())
        saveTemplate(name.trimmed());
}

void ChartWorkspaceMenu::askRemoveTemplate()
{
    const QStringList names = ChartTemplate::names(ChartTemplate::folder());
    // With no templates, no dialog opens.
    if (names.isEmpty())
        return;
    const QString name = ask(tr("Remove Template"), names);
    if (!name.isEmpty())
        removeTemplate(name);
}

bool ChartWorkspaceMenu::saveTemplate(const QString &name)
{
    QString error;
    if (!ChartTemplate::isValidName(name)) {
        // The name is cut to 65 characters, one past the limit, so the message still shows that it
        // was too long without printing all of it.
        warn(tr("Save Template"), tr("\"%1\" cannot be a template name: use at most %2 characters, "
                                     "without \"/\", \"\\\", \":\" or \"..\".")
                                      .arg(name.left(ChartTemplate::maxNameLength + 1))
                                      .arg(ChartTemplate::maxNameLength));
        return false;
    }
    // The chart state is captured only after the name passes validation; save() fills error when
    // it fails.
    if (!ChartTemplate::save(ChartTemplate::folder(), name, ChartTemplate::capture(m_chart), &error)) {
        warn(tr("Save Template"), tr("The template %1 could not be saved: %2").arg(name, error));
        return false;
    }
    logger()->log(QStringLiteral("Templates"), QStringLiteral("Saved template %1").arg(name));
    // Refills the submenu so the new name is listed at once.
    fillLoadMenu();
    return true;
}

bool ChartWorkspaceMenu::loadTemplate(const QString &name)
{
    QString error;
    const QJsonObject chartTemplate = ChartTemplate::load(ChartTemplate::folder(), name, &error);
    // An empty object is how load() reports failure. Only a journal line is written here, with the
    // name cut to 64 characters.
    if (chartTemplate.isEmpty()) {
        logger()->log(
            QStringLiteral("Templates"),
            QStringLiteral("Template %1 skipped: %2").arg(name.left(ChartTemplate::maxNameLength), error));
        return false;
    }
    ChartTemplate::apply(m_chart, chartTemplate);
    // Saving the chart state after apply keeps the chart's stored state in step with the template.
    m_chart->saveChartState();
    m_chart->replot();
    return true;
}

bool ChartWorkspaceMenu::removeTemplate(const QString &name)
{
    // A failed removal returns false without a message or a refill.
    if (!ChartTemplate::remove(ChartTemplate::folder(), name))
        return false;
    logger()->log(QStringLiteral("Templates"), QStringLiteral("Removed template %1").arg(name));
    fillLoadMenu();
    return true;
}

void ChartWorkspaceMenu::setPrinterHook(PrinterHook hook)
{
    printerHook() = std::move(hook);
}

QString ChartWorkspaceMenu::caption() const
{
    // The time is the current local time in "yyyy.MM.dd HH:mm" form, taken when the picture is
    // grabbed.
    return QStringLiteral("%1, %2, %3")
        .arg(m_chart->symbol(), Timeframe::label(m_chart->period()),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm")));
}

void ChartWorkspaceMenu::savePicture()
{
    // Grabbed before the dialog, so the picture shows the chart as it was when the action was
    // chosen.
    const QImage image = ChartPicture::grab(m_chart, caption());
    // Without a pictures folder the dialog opened in the program's working folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The proposed name is "<symbol>_<timeframe label>.png" in that folder.
    const QString proposed = QDir(folder).filePath(
        QStringLiteral("%1_%2.png").arg(m_chart->symbol(), Timeframe::label(m_chart->period())));
    const QPointer<ChartWorkspaceMenu> alive(this);
    const QString chosen = fileNameHook()
                               ? fileNameHook()(proposed)
                               : QFileDialog::getSaveFileName(m_chart, tr("Save as Picture"), proposed,
                                                              tr("Pictures (*.png *.jpg *.jpeg)"));
    // Stops if the menu died during the dialog or the dialog was cancelled.
    if (!alive || chosen.isEmpty())
        return;
    QString error;
    // ChartPicture::save returns the name it wrote, which is the name emitted; an empty result
    // means failure, described in error.
    const QString written = ChartPicture::save(image, chosen, &error);
    if (written.isEmpty()) {
        warn(tr("Save as Picture"), tr("The picture could not be saved to %1: %2").arg(chosen, error));
        return;
    }
    // Emits the name save returned, not the one chosen in the dialog.
    emit pictureSaved(written);
}

void ChartWorkspaceMenu::copyToClipboard()
{
    QGuiApplication::clipboard()->setImage(ChartPicture::grab(m_chart, caption()));
}

void ChartWorkspaceMenu::printChart()
{
    const QImage image = ChartPicture::grab(m_chart, caption());
    // HighResolution mode renders at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(caption());
    if (printerHook()) {
        // The hook's return value stands in for the dialog's accept or cancel.
        if (printerHook()(&printer))
            ChartPicture::print(image, &printer);
        return;
    }
    // On the heap: a chart closed while the dialog waits deletes it as its child.
    const QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, m_chart);
    const int result = dialog->exec();
    // If the chart was closed, the dialog is already deleted and the QPointer is null, so deleting
    // it does nothing.
    delete dialog.data();
    if (result == QDialog::Accepted)
        ChartPicture::print(image, &printer);
}

void ChartWorkspaceMenu::warn(const QString &title, const QString &text)
{
    // Not exec(): the chart may be closed while the box waits.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, m_chart);
    // Deletes itself when closed. Plain text makes file names and error text show literally rather
    // than as markup.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->open();
}

bool ChartWorkspaceMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void ChartWorkspaceMenu::retranslate()
{
    m_separatorsAction->setText(tr("Period Separators"));
    m_templates->setTitle(tr("Templates"));
    m_saveTemplate->setText(tr("Save template…"));
    m_loadTemplate->setTitle(tr("Load template"));
    m_removeTemplate->setText(tr("Remove template…"));
    m_savePicture->setText(tr("Save as Picture…"));
    m_copy->setText(tr("Copy to Clipboard"));
    m_print->setText(tr("Print…"));
}
