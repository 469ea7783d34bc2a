#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>

// The process-wide event log. log() may be called on any thread; the lines are
// appended to "Logs/yyyy-MM-dd.log" in the current directory (or the folder given
// to setFolder) by the logger's own thread, and every event is announced through
// logMessage for the journal.
class Logger : public QThread
{
    Q_OBJECT
public:
    explicit Logger(QObject *parent = nullptr);
    ~Logger() override;

    void log(const QString &title, const QString &message);

    // Writes every pending line and stops the writer; called once at shut-down.
    // Later events still reach the journal but no file.
    void finish();

    static QString formatLine(const QDateTime &time, const QString &title, const QString &message);
    // The text as a log line and the journal show it: control characters and line separators
    // escaped (a line break becomes \n), and cut after kMaxTextBytes of UTF-8 with
    // "… (N bytes)", N being the whole text's size. A peer's text can neither forge a line
    // nor fill the disk.
    static QString printable(const QString &text);
    static constexpr int kMaxTextBytes = 4096;
    static QString fileNameFor(const QDate &date);

    // The folder of the log files, relative to the current directory or absolute ("Logs" by
    // default). Only a call before the logger's first use takes effect.
    static void setFolder(const QString &folder);
    static QString folder();
    // Where a program started from programFolder keeps its logs: "Logs" beside it when it may
    // write there and is not an installed copy (a bin folder whose prefix holds the program's
    // desktop entry, which even root must not fill), dataFolder's "Logs" otherwise.
    static QString folderFor(const QString &programFolder, const QString &dataFolder);

signals:
    void logMessage(const QDateTime &logTime, const QString &title, const QString &message);

protected:
    void run() override;

private:
    void writePending();

    QStringList m_pendingLines;
    std::mutex m_lock;
    std::atomic<bool> m_writerDone{false};
};

// The single logger, created on first use.
Logger *logger();
