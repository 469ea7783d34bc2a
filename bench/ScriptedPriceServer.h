#pragma once

#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <atomic>

// A trade-server peer on its own thread for benchmarks that need more symbols
// than demo-server lists: it accepts any login, sends a list of symbolCount
// symbols and then pushes a price of every symbol ticksPerSecond times a second.
// Its own work stays off the thread being measured.
class ScriptedPriceServer : public QThread
{
    Q_OBJECT
public:
    ScriptedPriceServer(int symbolCount, int ticksPerSecond, QObject *parent = nullptr);
    ~ScriptedPriceServer() override;

    // Open positions sent after each login (code 4), spread evenly over the
    // first symbols, alternately buys and sells; call before startListening.
    void setOpenPositions(int count, int overSymbols);

    // Starts the thread and waits until it listens; false when it could not.
    bool startListening();
    QUrl url() const;
    quint16 port() const { return m_port.load(); }
    qint64 pushes() const { return m_pushes.load(std::memory_order_relaxed); }

    // Six-letter pair names, distinct, in a fixed order.
    static QStringList symbolNames(int count);

protected:
    void run() override;

private:
    const int m_symbolCount;
    const int m_ticksPerSecond;
    int m_positionCount = 0;
    int m_positionSymbols = 0;
    QSemaphore m_ready;
    std::atomic<quint16> m_port{0};
    std::atomic<qint64> m_pushes{0};
};
