#include "services/ServiceThreads.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <thread>

void ServiceThreads::Job::setCanceller (std::function<void()> cancel)
{
    const std::lock_guard<std::mutex> guard (cancelLock);
    canceller = std::move (cancel);

    if (stopAsked.load() && canceller)
        canceller();
}

void ServiceThreads::Job::requestStop()
{
    stopAsked.store (true);
    const std::lock_guard<std::mutex> guard (cancelLock);

    if (canceller)
        canceller();
}

namespace
{
struct Worker
{
    ServiceThreads::Job job;
    std::thread thread;
    bool done = false; // guarded by State::lock
};

struct State
{
    std::mutex lock;
    std::condition_variable changed;
    std::list<std::unique_ptr<Worker>> workers;
    int users = 0;
    bool closing = false;

    // Joins the workers that have finished; called with the lock held. Their
    // threads are past their last use of anything here, so join returns at once.
    void reapFinished()
    {
        for (auto it = workers.begin(); it != workers.end();)
        {
            if ((*it)->done)
            {
                if ((*it)->thread.joinable())
                    (*it)->thread.join();

                it = workers.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
};

// The state lives on the heap: when a worker outlasts the bounded wait at
// unload, the state it still touches is left alive rather than destroyed
// under it.
class Holder
{
public:
    ~Holder()
    {
        if (ServiceThreads::stopAll (ServiceThreads::stopWaitMs))
            delete state;
    }

    State* const state = new State();
};

State& state()
{
    static Holder holder;
    return *holder.state;
}
} // namespace

bool ServiceThreads::start (Work work)
{
    if (! work)
        return false;

    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.lock);
    s.reapFinished();

    if (s.closing)
        return false;

    auto worker = std::make_unique<Worker>();
    auto* raw = worker.get();

    try
    {
        raw->thread = std::thread ([raw, &s, w = std::move (work)]() mutable
        {
            try
            {
                w (raw->job);
            }
            catch (...)
            {
            }

            w = nullptr; // its captures go while the holder still waits for us
            const std::lock_guard<std::mutex> done (s.lock);
            raw->done = true;
            s.changed.notify_all();
        });
    }
    catch (...)
    {
        return false;
    }

    s.workers.push_back (std::move (worker));
    return true;
}

bool ServiceThreads::stopAll (int timeoutMs)
{
    auto& s = state();
    std::unique_lock<std::mutex> guard (s.lock);
    s.closing = true;

    for (auto& w : s.workers)
        if (! w->done)
            w->job.requestStop();

    const auto allDone = [&s]
    {
        for (auto& w : s.workers)
            if (! w->done)
                return false;
        return true;
    };

    const bool ended = s.changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), allDone);
    s.reapFinished();

    if (! ended)
    {
        // Nothing more can be done for a worker stuck in a system call; it keeps
        // its own entry, and the state stays alive for it.
        s.closing = false;
        return false;
    }

    s.closing = false;
    return true;
}

bool ServiceThreads::waitUntilIdle (int timeoutMs)
{
    auto& s = state();
    std::unique_lock<std::mutex> guard (s.lock);
    const bool idle = s.changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&s]
    {
        for (auto& w : s.workers)
            if (! w->done)
                return false;
        return true;
    });
    s.reapFinished();
    return idle;
}

int ServiceThreads::running()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.lock);
    int count = 0;

    for (auto& w : s.workers)
        if (! w->done)
            ++count;

    return count;
}

ServiceThreads::Use::Use()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.lock);
    ++s.users;
}

ServiceThreads::Use::~Use()
{
    bool last = false;
    {
        auto& s = state();
        const std::lock_guard<std::mutex> guard (s.lock);
        last = --s.users == 0;
    }

    if (last)
        stopAll (stopWaitMs);
}
