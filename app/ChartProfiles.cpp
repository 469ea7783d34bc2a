/*
 * Saves, loads, applies and removes named chart-window layouts as JSON files in the account's
 * profiles folder, and keeps the Profiles submenu that lists them. capture serialises the open
 * chart windows, and apply recreates them through ChartWindows. saveAs writes capture's output.
 * switchTo loads a file, saves the profile in use under its own name, then applies the new one.
 * fillMenu rebuilds the menu from the folder each time it is shown and checks the entry for
 * m_current.
 */
#include "app/ChartProfiles.h"

#include "app/ChartWindows.h"
#include "app/SessionAccount.h"
#include "base/JsonText.h"
#include "base/Logger.h"
#include "chart/ChartTemplate.h"
#include "chart/SymbolChartWidget.h"
#include "data/AccountPaths.h"
#include "data/SymbolDataStorage.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

namespace {

// load refuses files above 4 MiB before reading them.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
// More windows than anyone arranges: the rest of a file is not ours.
constexpr int kMaxCharts = 64;

QJsonArray rectArray(const QRect &rect)
{
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

QRect rectOf(const QJsonValue &value)
{
    // A rect needs exactly four numbers with width and height from 1 to 19999; anything else gives
    // an invalid QRect, which apply treats as no saved place.
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return QRect();
    const QRect rect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
    return rect.width() > 0 && rect.height() > 0 && rect.width() < 20000 && rect.height() < 20000 ? rect
                                                                                                  : QRect();
}

} // namespace

ChartProfiles::ChartProfiles(const Parts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    // Created without a parent: the destructor deletes it unless addMenuTo has given it one.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("menuProfiles"));
    m_saveAs = new QAction(this);
    m_saveAs->setObjectName(QStringLiteral("actionSaveProfile"));
    m_remove = new QAction(this);
    m_remove->setObjectName(QStringLiteral("actionRemoveProfile"));
    connect(m_saveAs, &QAction::triggered, this, [this] {
        // The name is trimmed, and an empty or cancelled answer does nothing.
        const QString name = ask(tr("Save Profile"), {}).trimmed();
        if (!name.isEmpty())
            saveAs(name);
    });
    connect(m_remove, &QAction::triggered, this, [this] {
        const QStringList list = names();
        // Remove does nothing when there are no profiles to choose from.
        if (list.isEmpty())
            return;
        const QString name = ask(tr("Remove Profile"), list);
        if (!name.isEmpty())
            remove(name);
    });
    connect(m_menu, &QMenu::aboutToShow, this, &ChartProfiles::fillMenu);
    m_menu->installEventFilter(this);
    retranslate();
    fillMenu();
}

ChartProfiles::~ChartProfiles()
{
    // Once reparented, the menu belongs to the file menu; the QPointer reads null if that menu was
    // destroyed first.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

void ChartProfiles::addMenuTo(QMenu *fileMenu)
{
    // The menu keeps its own window flags through the reparenting.
    m_menu->setParent(fileMenu, m_menu->windowFlags());
    const QList<QAction *> actions = fileMenu->actions();
    // Above the account entries at the end of the menu.
    fileMenu->insertMenu(actions.isEmpty() ? nullptr : actions.first(), m_menu);
}

QString ChartProfiles::folder() const
{
    // Without an account callback a default SessionAccount is used, and a negative login is
    // clamped to 0.
    const SessionAccount account = m_parts.account ? m_parts.account() : SessionAccount();
    const QString accountFolder =
        AccountPaths::accountFolder(account.server, quint64(qMax<qint64>(0, account.login)));
    // Empty when AccountPaths gives no account folder; every caller reads that as "no account".
    return accountFolder.isEmpty() ? QString() : QDir(accountFolder).filePath(QStringLiteral("profiles"));
}

QStringList ChartProfiles::names() const
{
    const QString dir = folder();
    return dir.isEmpty() ? QStringList() : ChartTemplate::names(dir);
}

QJsonObject ChartProfiles::capture() const
{
    QJsonArray charts;
    // Windows are walked bottom first, so apply, opening them in file order, leaves the same
    // window on top. Only SymbolChartWidget windows are saved.
    for (QMdiSubWindow *window : m_parts.area->subWindowList(QMdiArea::StackingOrder)) {
        auto *chart = qobject_cast<SymbolChartWidget *>(window->widget());
        if (!chart)
            continue;
        // A maximised or minimised window stores its normal geometry, so restoring gives a usable
        // size.
        const QRect geometry =
            window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
        charts.append(QJsonObject{{QStringLiteral("symbol"), chart->symbol()},
                                  {QStringLiteral("period"), chart->period()},
                                  {QStringLiteral("template"), ChartTemplate::capture(chart)},
                                  {QStringLiteral("geometry"), rectArray(geometry)},
                                  {QStringLiteral("maximized"), window->isMaximized()}});
    }
    return QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("charts"), charts}};
}

QStringList ChartProfiles::apply(const QJsonObject &profile)
{
    // Only chart windows are closed; other sub-windows stay.
    for (QMdiSubWindow *window : m_parts.area->subWindowList())
        if (qobject_cast<SymbolChartWidget *>(window->widget()))
            delete window;
    // A tabbed area shows the first window of an empty area maximised, and each next one
    // as the one before: a window sized twice more, each time drawn, before the profile's
    // geometry holds. The windows open as the profile says instead.
    const bool maximizing = !m_parts.area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Forced on while the charts open and set back to its earlier value after the loop.
    m_parts.area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    QStringList skipped;
    QMdiSubWindow *maximized = nullptr;
    const QJsonArray charts = profile.value(QStringLiteral("charts")).toArray();
    // Without symbol storage the known list is empty, so every chart is reported as skipped.
    const QStringList known = m_parts.symbols ? m_parts.symbols->allSymbols() : QStringList();
    int opened = 0;
    // Stacking order: the last one ends on top.
    for (const QJsonValue &value : charts) {
        // The limit counts only charts that opened; skipped or failed entries do not use it up.
        if (opened >= kMaxCharts)
            break;
        const QJsonObject entry = value.toObject();
        const QString symbol = entry.value(QStringLiteral("symbol")).toString();
        if (symbol.isEmpty())
            continue;
        if (!known.contains(symbol)) {
            skipped << symbol;
            continue;
        }
        // A missing period defaults to 60 and values are bounded to 1..100000, so 0 becomes 1.
        const int period = qBound(1, entry.value(QStringLiteral("period")).toInt(60), 100000);
        const QRect geometry = rectOf(entry.value(QStringLiteral("geometry")));
        SymbolChartWidget *chart = m_parts.chartWindows->createNewChart(symbol, period, geometry);
        if (!chart)
            continue;
        ++opened;
        ChartTemplate::apply(chart, entry.value(QStringLiteral("template")).toObject());
        auto *window = qobject_cast<QMdiSubWindow *>(chart->parentWidget());
        if (!window)
            continue;
        // Whatever the area did on showing it, the profile's state and place hold.
        window->showNormal();
        if (geometry.isValid())
            window->setGeometry(geometry);
        // If several entries are maximised, the last one wins, and it is maximised only after
        // every window is placed.
        if (entry.value(QStringLiteral("maximized")).toBool())
            maximized = window;
        m_parts.area->setActiveSubWindow(window);
    }
    m_parts.area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizing);
    if (maximized) {
        maximized->showMaximized();
        m_parts.area->setActiveSubWindow(maximized);
    }
    return skipped;
}

QJsonObject ChartProfiles::load(const QString &name, QString *error) const
{
    QFile file(QDir(folder()).filePath(name + QLatin1String(".json")));
    // error must not be null. Because || stops at the first failure, the file is opened only for a
    // valid name in a known folder; after an earlier failure, error gets the unopened file's
    // errorString.
    if (!ChartTemplate::isValidName(name) || folder().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    if (file.size() > kMaxFileSize) {
        *error = QStringLiteral("file too large");
        return {};
    }
    QString parseError;
    const QJsonDocument document = JsonText::parse(file.readAll(), &parseError);
    const QJsonObject profile = document.object();
    const int fileVersion = profile.value(QStringLiteral("version")).toInt(0);
    // The version must be from 1 to version and charts must be an array; a parse error's own text
    // is preferred over the generic one.
    if (!document.isObject() || fileVersion < 1 || fileVersion > version ||
        !profile.value(QStringLiteral("charts")).isArray()) {
        *error = parseError.isEmpty() ? QStringLiteral("not a profile of this version") : parseError;
        return {};
    }
    return profile;
}

bool ChartProfiles::saveAs(const QString &name)
{
    const QString dir = folder();
    if (!ChartTemplate::isValidName(name) || dir.isEmpty()) {
        QMessageBox::warning(m_parts.window, tr("Save Profile"),
                             dir.isEmpty() ? tr("Profiles are kept per account: log in first.")
                                           : tr("\"%1\" cannot be a profile name.").arg(name.left(65)));
        return false;
    }
    const QString path = QDir(dir).filePath(name + QLatin1String(".json"));
    const QByteArray text = QJsonDocument(capture()).toJson(QJsonDocument::Indented);
    // Each switch keeps the profile left behind, mostly as it was: an unchanged file is
    // not written (and synced to disk) again.
    QFile existing(path);
    const bool unchanged =
        existing.open(QIODevice::ReadOnly) && existing.size() == text.size() && existing.readAll() == text;
    existing.close();
    // QSaveFile replaces the target only on commit, so a failed write leaves the old profile
    // intact.
    QSaveFile file(path);
    if (!unchanged &&
        (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit())) {
        QMessageBox::warning(m_parts.window, tr("Save Profile"),
                             tr("The profile %1 could not be saved: %2").arg(name, file.errorString()));
        return false;
    }
    m_current = name;
    logger()->log(QStringLiteral("Profiles"), QStringLiteral("Saved profile %1").arg(name));
    fillMenu();
    return true;
}

bool ChartProfiles::switchTo(const QString &name)
{
    QString error;
    const QJsonObject profile = load(name, &error);
    // load returns an empty object on every failure; a profile that passed its checks always holds
    // version and charts.
    if (profile.isEmpty()) {
        logger()->log(QStringLiteral("Profiles"),
                      QStringLiteral("Profile %1 skipped: %2").arg(name.left(65), error));
        return false;
    }
    // The arrangement left behind is kept under its own name.
    if (!m_current.isEmpty() && m_current != name && names().contains(m_current))
        saveAs(m_current);
    const QStringList skipped = apply(profile);
    m_current = name;
    logger()->log(QStringLiteral("Profiles"), QStringLiteral("Switched to profile %1").arg(name));
    if (!skipped.isEmpty()) {
        const QString list = skipped.join(QStringLiteral(", "));
        logger()->log(QStringLiteral("Profiles"),
                      QStringLiteral("Profile %1: symbols this account lacks skipped: %2").arg(name, list));
        QMessageBox box(
            QMessageBox::Information, tr("Profiles"),
            tr("These charts of the profile were not opened: the account has no symbol %1.").arg(list),
            QMessageBox::Ok, m_parts.window);
        // Plain text, so symbol names are not read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    fillMenu();
    return true;
}

bool ChartProfiles::remove(const QString &name)
{
    const QString dir = folder();
    if (dir.isEmpty() || !ChartTemplate::isValidName(name) ||
        !QFile::remove(QDir(dir).filePath(name + QLatin1String(".json"))))
        return false;
    if (m_current == name)
        m_current.clear();
    fillMenu();
    return true;
}

QString ChartProfiles::ask(const QString &title, const QStringList &choices)
{
    // A set hook answers instead of the dialogs.
    if (m_ask)
        return m_ask(title, choices);
    bool ok = false;
    const QString answer =
        choices.isEmpty()
            ? QInputDialog::getText(m_parts.window, title, tr("Name:"), QLineEdit::Normal, m_current, &ok)
            : QInputDialog::getItem(m_parts.window, title, tr("Profile:"), choices, 0, false, &ok);
    return ok ? answer : QString();
}

void ChartProfiles::fillMenu()
{
    // Runs on every aboutToShow: clear deletes the name actions the menu owns along with their
    // connections, while m_saveAs and m_remove, owned by this object, are only taken off.
    m_menu->clear();
    const QStringList list = names();
    for (const QString &name : list) {
        QAction *action = m_menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(name == m_current);
        // The name is captured by value, so each entry switches to its own profile.
        connect(action, &QAction::triggered, this, [this, name] { switchTo(name); });
    }
    if (!list.isEmpty())
        m_menu->addSeparator();
    m_menu->addAction(m_saveAs);
    m_menu->addAction(m_remove);
    // Remove is disabled when the folder has no profiles.
    m_remove->setEnabled(!list.isEmpty());
}

bool ChartProfiles::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the menu is being destroyed its QPointer must not be read as a QMenu.
    if (event->type() == QEvent::LanguageChange && watched == m_menu)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void ChartProfiles::retranslate()
{
    m_menu->setTitle(tr("Profiles"));
    m_saveAs->setText(tr("Save as…"));
    m_remove->setText(tr("Remove…"));
}
