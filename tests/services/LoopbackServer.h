#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 for the service tests. It answers at most
// `maxRequests` connections, one request each, with the canned replies in turn
// (the last one repeats), and stops by itself after `lifetimeMs` or when it is
// destroyed. A silent server reads requests but never answers.
class LoopbackServer
{
public:
    struct Reply
    {
        Reply (int s = 200, juce::String b = {}, juce::String headers = {})
            : status (s), body (std::move (b)), extraHeaders (std::move (headers))
        {
        }

        int status;
        juce::String body;
        juce::String extraHeaders; // header lines, each ending with CR LF
    };

    struct Request
    {
        juce::String method;
        juce::String path;
        juce::String headers; // the header block as received
        juce::String body;
    };

    explicit LoopbackServer (std::vector<Reply> replies, int maxRequests = 4, int lifetimeMs = 15000, bool silent = false);
    ~LoopbackServer();
    LoopbackServer (const LoopbackServer&) = delete;
    LoopbackServer& operator= (const LoopbackServer&) = delete;

    [[nodiscard]] int port() const noexcept { return boundPort; }
    [[nodiscard]] juce::String url (const juce::String& path) const;
    [[nodiscard]] std::vector<Request> requests() const;
    [[nodiscard]] int requestCount() const;
    // Connections taken, whether or not a whole request came over them.
    [[nodiscard]] int connectionCount() const noexcept { return connections.load(); }

    // A port on 127.0.0.1 that nothing listens on (bound once, then closed).
    [[nodiscard]] static int closedPort();

private:
    void serve();
    bool handle (juce::StreamingSocket& client, juce::int64 deadline);

    std::vector<Reply> replies;
    const int maxRequests;
    const int lifetimeMs;
    const bool silent;
    juce::StreamingSocket listener;
    int boundPort = 0;
    std::atomic<bool> stop { false };
    std::atomic<int> connections { 0 };
    mutable std::mutex lock;
    std::vector<Request> received;
    std::thread thread;
};
