#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtTest>

#include <type_traits>

// QSignalSpy for a signal emitted on another thread (the trade client's worker): the arguments reach
// the waiting thread through a queued connection, so the test never reads what the emitter writes.
class QueuedSignalSpy : public QObject
{
public:
    template <typename Sender, typename... Args>
    QueuedSignalSpy(const Sender *sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) {
                m_calls.append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...});
            },
            Qt::QueuedConnection);
    }

    // True when a further emission arrived within the time.
    bool wait(int timeoutMs = 5000)
    {
        const int before = m_calls.size();
        return QTest::qWaitFor([&] { return m_calls.size() > before; }, timeoutMs);
    }
    int count() const { return m_calls.size(); }
    const QVariantList &at(int i) const { return m_calls.at(i); }
    const QVariantList &last() const { return m_calls.last(); }

private:
    QList<QVariantList> m_calls;
};
