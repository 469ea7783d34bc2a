/*
 * Runs the demo server as a child process for tests, each instance with its own database file, and
 * learns its four ports from the server's output. start passes port 0 for the trade, directory,
 * account and status listeners, then reads standard output until a listening line has been seen
 * for each. The URL helpers build local addresses from those ports. stop, kill and the destructor
 * end the process, and errorOutput gathers its standard error across calls.
 */
#include "tests/DemoServerProcess.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QRegularExpression>
#include <csignal>
#include <sys/types.h>

DemoServerProcess::DemoServerProcess(const QString &databasePath) : m_databasePath(databasePath)
{
    // Without a path, the database lives in a temporary directory owned by this object and is
    // removed along with it.
    if (m_databasePath.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_databasePath = m_dir->filePath(QStringLiteral("demo.sqlite"));
    }
}

DemoServerProcess::~DemoServerProcess()
{
    // The process first gets a signal and ten seconds to exit, then a hard kill if it is still
    // running.
    if (isRunning())
        stop(SIGTERM, 10000);
    if (isRunning())
        kill();
}

void DemoServerProcess::reportUnexpectedEnd()
{
    // A server that ended badly (a crash, a sanitizer report) shows why in the test's output.
    if (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0)
        return;
    qWarning().noquote() << "demo-server ended with" << m_process.exitCode() << "; its last diagnostics:\n"
                         << errorOutput().right(6000);
}

bool DemoServerProcess::start(const QStringList &extraArguments, int timeoutMs)
{
    // Cleared so that a second start on the same object does not count the previous run's lines.
    m_lines.clear();
    m_stderr.clear();
    // Port 0 lets the server pick free ports; the real numbers are read from its listening lines
    // below.
    QStringList arguments{QStringLiteral("--trade-port"),
                          QStringLiteral("0"),
                          QStringLiteral("--directory-port"),
                          QStringLiteral("0"),
                          QStringLiteral("--account-port"),
                          QStringLiteral("0"),
                          QStringLiteral("--status-port"),
                          QStringLiteral("0"),
                          QStringLiteral("--db"),
                          m_databasePath};
    arguments += extraArguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DEMO_SERVER_PROGRAM=FILE runs another build of the server, to compare two in a benchmark.
    m_process.setProgram(
        environment.value(QStringLiteral("DEMO_SERVER_PROGRAM"), QStringLiteral(DEMO_SERVER_PATH)));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Under ThreadSanitizer the server may get options of its own (see tests/server.cmake).
    if (environment.contains(QStringLiteral("DEMO_SERVER_TSAN_OPTIONS")))
        environment.insert(QStringLiteral("TSAN_OPTIONS"),
                           environment.value(QStringLiteral("DEMO_SERVER_TSAN_OPTIONS")));
    m_process.setProcessEnvironment(environment);
    // DEMO_SERVER_LOG=FILE keeps the server's diagnostics (appended) for a look after the test.
    if (environment.contains(QStringLiteral("DEMO_SERVER_LOG")))
        m_process.setStandardErrorFile(environment.value(QStringLiteral("DEMO_SERVER_LOG")),
                                       QIODevice::Append);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    static const QRegularExpression pattern(QStringLiteral(
        "^listening (trade|directory|account|status) (ws|http)://\\d+\\.\\d+\\.\\d+\\.\\d+:(\\d+)$"));
    // One deadline covers all the waits, so a server that prints slowly cannot stretch the total
    // beyond timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray pending;
    while (m_lines.size() < 4) {
        if (!m_process.canReadLine() &&
            !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        while (m_process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
            const QRegularExpressionMatch match = pattern.match(line);
            // Other output lines are skipped and never counted.
            if (!match.hasMatch())
                continue;
            m_lines.append(line);
            const quint16 port = static_cast<quint16>(match.captured(3).toUInt());
            const QString kind = match.captured(1);
            if (kind == QLatin1String("trade"))
                m_tradePort = port;
            else if (kind == QLatin1String("directory"))
                m_directoryPort = port;
            else if (kind == QLatin1String("account"))
                m_accountPort = port;
            else
                m_statusPort = port;
        }
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

int DemoServerProcess::stop(int signal, int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning) {
        reportUnexpectedEnd();
        // A process that has already ended still gets its report, and the call returns its exit
        // code, or -1 after a crash.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    // On timeout the call returns -1 and the process keeps running; the destructor kills it later.
    if (!m_process.waitForFinished(timeoutMs))
        return -1;
    // Appended rather than replaced, because each read drains QProcess's buffer and earlier text
    // must stay in errorOutput.
    m_stderr += m_process.readAllStandardError();
    reportUnexpectedEnd();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void DemoServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
    m_stderr += m_process.readAllStandardError();
}

bool DemoServerProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

QUrl DemoServerProcess::tradeUrl() const
{
    // Always the loopback address, whatever address the listening line showed.
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_tradePort));
}

QUrl DemoServerProcess::statusUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_statusPort));
}

QUrl DemoServerProcess::directoryUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_directoryPort).arg(path));
}

QUrl DemoServerProcess::accountUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_accountPort).arg(path));
}

QString DemoServerProcess::errorOutput()
{
    m_stderr += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_stderr);
}
