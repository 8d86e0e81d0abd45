#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>

// The one holder of the outside services' worker threads (update fetches,
// report sends, waits on a started link opener). A host may unload the
// plug-in's library once its last instance is gone, so no worker may run on
// into unloaded code: when the last `ServiceThreads::Use` goes, or the library
// is unloaded, every worker is asked to stop and is joined, waiting a bounded
// time. Workers otherwise run on their own; nothing else waits for them.
// Any thread may call these functions.
class ServiceThreads
{
public:
    // What a worker sees of the request to stop.
    class Job
    {
    public:
        [[nodiscard]] bool stopping() const noexcept { return stopAsked.load(); }

        // Installs the call that breaks the worker's current blocking wait (a web
        // stream's cancel). The worker installs an empty function before the
        // waited-on object goes; a stop asked earlier calls the new one at once.
        void setCanceller (std::function<void()> cancel);

        void requestStop();

    private:
        std::atomic<bool> stopAsked { false };
        std::mutex cancelLock;
        std::function<void()> canceller;
    };

    using Work = std::function<void (Job&)>;

    // Starts a worker; false when no thread could be started (or while the
    // workers are being stopped), and then the work never runs.
    [[nodiscard]] static bool start (Work work);

    // Held by every plug-in instance: the last one to go stops the workers.
    class Use
    {
    public:
        Use();
        ~Use();
        Use (const Use&) = delete;
        Use& operator= (const Use&) = delete;
    };

    // Asks every worker to stop and joins those that end within timeoutMs;
    // true when none is left running.
    static bool stopAll (int timeoutMs);

    // Waits, without asking anything to stop, until no worker runs; true when
    // that happened within timeoutMs.
    [[nodiscard]] static bool waitUntilIdle (int timeoutMs);

    [[nodiscard]] static int running();

    // How long the last instance or the unload waits for the workers.
    static constexpr int stopWaitMs = 3000;
};
