#include "base/Logger.h"
#include "base/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {
Logger *g_instance = nullptr;
// Set before the writer thread starts and never after, so the thread reads it unguarded.
QString g_folder = QStringLiteral("Logs");

void finishLogger()
{
    if (g_instance)
        g_instance->finish();
}
} // namespace

Logger *logger()
{
    // Never destroyed: the logger lives until the process ends. Its writer is
    // stopped (pending lines written) when the application object goes away,
    // so no thread outlives the toolkit's globals.
    static Logger *instance = [] {
        g_instance = new Logger;
        qAddPostRoutine(finishLogger);
        return g_instance;
    }();
    return instance;
}

Logger::Logger(QObject *parent) : QThread(parent)
{
    start();
}

Logger::~Logger()
{
    finish();
}

QString Logger::formatLine(const QDateTime &time, const QString &title, const QString &message)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\t') + title +
           QLatin1Char('\t') + message;
}

namespace {

int utf8Bytes(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

bool needsEscape(ushort u)
{
    return u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029;
}

QString escapeFor(ushort u)
{
    switch (u) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        return u < 0x100 ? QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'))
                         : QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
}

} // namespace

QString Logger::printable(const QString &text)
{
    const bool clean =
        std::none_of(text.begin(), text.end(), [](QChar c) { return needsEscape(c.unicode()); });
    // Three bytes at most per UTF-16 unit: short texts need no count.
    if (clean && (text.size() * 3 <= kMaxTextBytes || utf8Bytes(text) <= kMaxTextBytes))
        return text;

    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QString piece;
        if (needsEscape(c.unicode()))
            piece = escapeFor(c.unicode());
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            piece = text.mid(i++, 2); // a pair is never cut in half
        else
            piece = c;
        const int pieceBytes = utf8Bytes(piece);
        if (bytes + pieceBytes > kMaxTextBytes)
            return out + QStringLiteral("\u2026 (%1 bytes)").arg(utf8Bytes(text));
        out += piece;
        bytes += pieceBytes;
    }
    return out;
}

QString Logger::fileNameFor(const QDate &date)
{
    return g_folder + QLatin1Char('/') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

void Logger::setFolder(const QString &folder)
{
    if (g_instance) {
        qWarning("Logger: the log folder is chosen before the first event; keeping %s", qPrintable(g_folder));
        return;
    }
    g_folder = folder;
}

QString Logger::folder()
{
    return g_folder;
}

QString Logger::folderFor(const QString &programFolder, const QString &dataFolder)
{
    const QDir program(programFolder);
    const bool installed =
        program.dirName() == QLatin1String("bin") &&
        QFileInfo::exists(program.filePath(QStringLiteral("../share/applications/") +
                                           ProgramInfo::desktopId() + QStringLiteral(".desktop")));
    if (!installed && QFileInfo(programFolder).isWritable())
        return QStringLiteral("Logs");
    return dataFolder + QStringLiteral("/Logs");
}

void Logger::log(const QString &title, const QString &message)
{
    if (message.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString shownTitle = printable(title);
    const QString shownMessage = printable(message);
    const QString line = formatLine(now, shownTitle, shownMessage);
    emit logMessage(now, shownTitle, shownMessage);
    // Without a running writer (no log folder) the journal alone shows the event.
    if (isRunning()) {
        std::lock_guard<std::mutex> locker(m_lock);
        m_pendingLines.append(line);
    }
}

void Logger::run()
{
    struct Done
    {
        std::atomic<bool> &flag;
        ~Done() { flag.store(true, std::memory_order_release); }
    } done{m_writerDone};
    if (!QDir().mkpath(g_folder)) {
        qWarning("Logger: cannot create the folder %s; events are not written to files",
                 qPrintable(g_folder));
        return;
    }
    QTimer timer;
    connect(
        &timer, &QTimer::timeout, &timer, [this] { writePending(); }, Qt::DirectConnection);
    timer.start(10);
    exec();
    writePending();
}

void Logger::finish()
{
    quit();
    wait();
    // Pairs with the release at the end of run(), a join race detectors can see.
    m_writerDone.load(std::memory_order_acquire);
}

void Logger::writePending()
{
    QStringList lines;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        lines.swap(m_pendingLines);
    }
    if (lines.isEmpty())
        return;
    // Every pending line goes out in one append, so a burst never builds a backlog.
    QFile file(fileNameFor(QDate::currentDate()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning("Logger: cannot open %s", qPrintable(file.fileName()));
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QString &line : qAsConst(lines))
        out << line << '\n';
}
