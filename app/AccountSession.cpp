/*
 * Saves and restores per-account session state in the folder that AccountPaths::accountFolder
 * gives for a server name and login. That state is the login file, the symbol order, the main
 * window's geometry and state, and a charts file of comma-separated lines. Writes go through
 * writeWhole, so each file is replaced only on a successful commit, and reads go through
 * readWhole, which reports whether the file opened. Save methods create the folder, while restore
 * methods return early when it does not exist.
 */
#include "app/AccountSession.h"

#include "accounts/LoginFile.h"
#include "data/AccountPaths.h"
#include "data/SymbolDataStorage.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTextStream>

namespace {

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Cannot write %s", qPrintable(path));
        return false;
    }
    file.write(bytes);
    return file.commit();
}

// An empty file also gives empty bytes, so callers must look at ok rather than at the result.
QByteArray readWhole(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

// The result of LoginFile::write is not checked here.
void AccountSession::save(QMainWindow *window, quint64 login, const QString &password,
                          const QString &serverName, const QString &serverAddress,
                          const std::optional<QStringList> &symbolOrder)
{
    const QString folder = AccountPaths::accountFolder(serverName, login);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QDir dir(folder);
    LoginFile::write(folder, qint64(login), password, serverAddress);
    // nullopt leaves any existing symbols file as it is, while an empty list writes an empty file.
    if (symbolOrder)
        saveSymbols(login, serverName, *symbolOrder);
    if (window) {
        writeWhole(dir.filePath(QStringLiteral("layout")), window->saveGeometry());
        // Version 0 here matches the version that restore passes to restoreState.
        writeWhole(dir.filePath(QStringLiteral("windowState")), window->saveState(0));
    }
}

bool AccountSession::saveSymbols(quint64 login, const QString &serverName, const QStringList &symbolOrder)
{
    const QString folder = AccountPaths::accountFolder(serverName, login);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QByteArray symbols;
    // Each name is followed by a newline; for example, {"EURUSD","GBPUSD"} becomes
    // "EURUSD\nGBPUSD\n".
    for (const QString &name : symbolOrder)
        symbols += name.toUtf8() + '\n';
    return writeWhole(QDir(folder).filePath(QStringLiteral("symbols")), symbols);
}

void AccountSession::restore(QMainWindow *window, SymbolDataStorage *symbols, quint64 login,
                             const QString &serverName)
{
    const QString folder = AccountPaths::accountFolder(serverName, login);
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    const QDir dir(folder);
    bool ok = false;
    const QByteArray symbolText = readWhole(dir.filePath(QStringLiteral("symbols")), &ok);
    if (ok && symbols) {
        // Splitting on any whitespace drops blank lines and stray carriage returns, and would also
        // break a name that contains a space.
        const QStringList names = QString::fromUtf8(symbolText)
                                      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        symbols->setSymbols(names, false);
    }
    if (!window)
        return;
    const QByteArray geometry = readWhole(dir.filePath(QStringLiteral("layout")), &ok);
    if (ok && window->restoreGeometry(geometry)) {
        // A layout saved on a larger screen must not leave the window partly off this one.
        if (QScreen *screen = window->screen()) {
            const QRect available = screen->availableGeometry();
            if (!available.contains(window->frameGeometry()))
                window->setGeometry(available);
        }
    }
    const QByteArray state = readWhole(dir.filePath(QStringLiteral("windowState")), &ok);
    if (ok)
        window->restoreState(state, 0);
}

// The two-string arg fills %1 and %2, and each later arg fills the lowest remaining marker. For
// example, "EURUSD", oneClick true, QRect(10,20,300,200) and period 60 give
// "EURUSD,1,10,20,300,200,60".
QString AccountSession::chartLine(const ChartEntry &entry)
{
    const QRect &g = entry.geometry;
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(entry.symbol, entry.oneClick ? QStringLiteral("1") : QStringLiteral("0"))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(entry.period);
}

// Fewer than six fields or an empty symbol rejects the line. Exactly six gives period 1, seven
// requires a positive integer, and with more than seven the period stays 1 and the extra fields
// are ignored. Non-numeric geometry fields become 0 through toInt.
bool AccountSession::parseChartLine(const QString &line, ChartEntry *entry)
{
    const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 6 || fields.at(0).isEmpty())
        return false;
    int period = 1;
    if (fields.size() == 7) {
        bool ok = false;
        period = fields.at(6).trimmed().toInt(&ok);
        // A chart of period 0 would divide by it for every tick.
        if (!ok || period <= 0)
            return false;
    }
    entry->symbol = fields.at(0);
    entry->oneClick = fields.at(1) == QLatin1String("1");
    entry->geometry =
        QRect(fields.at(2).toInt(), fields.at(3).toInt(), fields.at(4).toInt(), fields.at(5).toInt());
    entry->period = period;
    return true;
}

bool AccountSession::saveCharts(quint64 login, const QString &serverName, const QList<ChartEntry> &charts)
{
    const QString folder = AccountPaths::accountFolder(serverName, login);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QByteArray text;
    for (const ChartEntry &entry : charts) {
        if (entry.symbol.isEmpty())
            continue;
        // Such a symbol would split into extra fields or lines when read back, so it is skipped.
        if (entry.symbol.contains(QLatin1Char(',')) || entry.symbol.contains(QLatin1Char('\n')) ||
            entry.symbol.contains(QLatin1Char('\r'))) {
            qWarning("Chart symbol %s cannot be written to the charts file", qPrintable(entry.symbol));
            continue;
        }
        text += chartLine(entry).toUtf8() + '\n';
    }
    return writeWhole(QDir(folder).filePath(QStringLiteral("charts")), text);
}

QList<AccountSession::ChartEntry> AccountSession::restoreCharts(quint64 login, const QString &serverName)
{
    QList<ChartEntry> charts;
    const QString folder = AccountPaths::accountFolder(serverName, login);
    if (folder.isEmpty() || !QDir(folder).exists())
        return charts;
    bool ok = false;
    const QByteArray text = readWhole(QDir(folder).filePath(QStringLiteral("charts")), &ok);
    if (!ok)
        return charts;
    // Trimming each line removes the '\r' of CRLF endings; the empty piece after the final newline
    // fails the field count and is dropped.
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        ChartEntry entry;
        if (parseChartLine(line.trimmed(), &entry))
            charts.append(entry);
    }
    return charts;
}
