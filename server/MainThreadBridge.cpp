/*
 * Hands work from worker threads to the thread this object lives on through custom events. post()
 * queues and returns, while call() queues and then waits on a promise that the work fulfils. Once
 * stopping is set, post() drops work and call() returns false.
 */
#include "server/MainThreadBridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <future>
#include <memory>

namespace {

// Registered once during static initialisation, so this type differs from every other registered
// event type.
const QEvent::Type kWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class WorkEvent : public QEvent
{
public:
    explicit WorkEvent(std::function<void()> work) : QEvent(kWorkEvent), m_work(std::move(work)) {}
    void run() { m_work(); }

private:
    std::function<void()> m_work;
};

} // namespace

MainThreadBridge::MainThreadBridge(QObject *parent) : QObject(parent) {}

MainThreadBridge::~MainThreadBridge()
{
    m_stopping.store(true);
}

void MainThreadBridge::post(std::function<void()> work)
{
    if (m_stopping.load())
        return;
    auto *event = new WorkEvent(std::move(work));
    m_posted.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event);
}

bool MainThreadBridge::call(std::function<void()> work)
{
    if (m_stopping.load())
        return false;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([work = std::move(work), done] {
        work();
        done->set_value();
    });
    // Polling every 50 ms lets shutDown() end a wait within about that time, even when the work
    // never runs.
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (m_stopping.load())
            return false;
    // If the queued event is destroyed unrun, the last copy of the promise dies unfulfilled and
    // get() throws broken_promise.
    try {
        finished.get();
    } catch (const std::future_error &) {
        return false; // dropped unrun when the bridge went away
    }
    return true;
}

void MainThreadBridge::shutDown()
{
    m_stopping.store(true);
}

bool MainThreadBridge::event(QEvent *event)
{
    m_posted.load(std::memory_order_acquire);
    if (event->type() == kWorkEvent) {
        static_cast<WorkEvent *>(event)->run();
        return true;
    }
    return QObject::event(event);
}
