/*
 * Answers HTTP requests with canned replies from one background thread, which takes connections
 * one after another. The constructor sets the port before it starts the thread, and the replies
 * and limits stay unchanged afterwards, so these are read without the lock. The received requests
 * are shared with the test's thread and guarded by the mutex. Socket waits last at most 50 ms
 * each, so that the loops soon notice a stop or the deadline.
 */
#include "LoopbackServer.h"

#include <cstring>

namespace
{
juce::String reasonFor (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

LoopbackServer::LoopbackServer (std::vector<Reply> r, int maxReq, int lifetime, bool quiet)
    : replies (std::move (r)), maxRequests (maxReq), lifetimeMs (lifetime), silent (quiet)
{
    // Port 0 lets the system choose a free port. If binding fails, boundPort stays 0 and serve()
    // takes no connection.
    if (listener.createListener (0, "127.0.0.1"))
        boundPort = listener.getBoundPort();

    thread = std::thread ([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    stop = true;
    // The join comes before the close because serve() uses the listener until it returns.
    thread.join();
    listener.close();
}

juce::String LoopbackServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (boundPort) + path;
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

int LoopbackServer::requestCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (received.size());
}

int LoopbackServer::closedPort()
{
    juce::StreamingSocket socket;
    const int port = socket.createListener (0, "127.0.0.1") ? socket.getBoundPort() : 1;
    socket.close();
    return port;
}

void LoopbackServer::serve()
{
    const auto deadline = nowMs() + lifetimeMs;

    // Destroying a StreamingSocket closes it, so a silent server's clients are kept here until
    // serve() returns.
    std::vector<std::unique_ptr<juce::StreamingSocket>> held;

    for (int served = 0; ! stop && nowMs() < deadline;)
    {
        // A normal server ends its thread after the last request. A silent one has to stay in the
        // loop, since leaving it would close the held connections.
        if (served >= maxRequests)
        {
            if (! silent)
                break;

            juce::Thread::sleep (10);
            continue;
        }

        if (boundPort == 0 || listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client == nullptr)
            continue;

        ++connections;

        // A connection that ends before a whole request has come counts in connections but does
        // not use up maxRequests.
        if (handle (*client, deadline))
            ++served;

        // A silent server keeps its connections open, unanswered, until it stops.
        if (silent)
            held.push_back (std::move (client));
    }
}

// Reads one request, stores it and answers it. Returns false, with nothing stored, when the client
// closes, a read fails, or the stop or deadline comes first. The result of writing the reply does
// not matter.
bool LoopbackServer::handle (juce::StreamingSocket& client, juce::int64 deadline)
{
    juce::MemoryBlock data;
    int headerEnd = -1;
    int contentLength = 0;
    bool continueSent = false;
    char buffer[4096];

    for (;;)
    {
        if (stop || nowMs() > deadline)
            return false;

        // The 4 is the CR LF CR LF after the header. With headerEnd 100 and a length of 20 the
        // request is complete at 124 bytes; without a Content-Length it is complete at the end of
        // the header.
        if (headerEnd >= 0 && static_cast<int> (data.getSize()) >= headerEnd + 4 + contentLength)
            break;

        if (client.waitUntilReady (true, 50) != 1)
            continue;

        const int got = client.read (buffer, static_cast<int> (sizeof (buffer)), false);

        if (got <= 0)
            return false;

        data.append (buffer, static_cast<size_t> (got));

        if (headerEnd < 0)
        {
            // All data so far is searched each time, because the blank line may be split over two
            // reads.
            const auto text = data.toString();
            headerEnd = text.indexOf ("\r\n\r\n");

            if (headerEnd >= 0)
            {
                for (const auto& line : juce::StringArray::fromLines (text.substring (0, headerEnd)))
                {
                    if (line.startsWithIgnoreCase ("Content-Length:"))
                        contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();

                    // A client that sends this header may hold back its body until it gets the
                    // interim answer, and the loop would wait for the missing bytes.
                    if (line.startsWithIgnoreCase ("Expect:") && line.containsIgnoreCase ("100-continue") && ! continueSent)
                    {
                        continueSent = true;
                        const char* goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                        (void) client.write (goOn, static_cast<int> (strlen (goOn)));
                    }
                }
            }
        }
    }

    const auto raw = juce::String::fromUTF8 (static_cast<const char*> (data.getData()), static_cast<int> (data.getSize()));
    Request request;
    const auto head = raw.substring (0, headerEnd);
    const auto firstLine = head.upToFirstOccurrenceOf ("\r\n", false, false);
    request.method = firstLine.upToFirstOccurrenceOf (" ", false, false);
    request.path = firstLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    request.headers = head.fromFirstOccurrenceOf ("\r\n", false, false);
    // The body is cut from the bytes and not from raw, because Content-Length counts bytes and a
    // UTF-8 character can take several.
    request.body = juce::String::fromUTF8 (static_cast<const char*> (data.getData()) + headerEnd + 4, contentLength);

    size_t index = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);
        index = received.size();
        received.push_back (request);
    }

    if (silent)
        return true;

    // With two replies, requests 0, 1 and 2 get replies 0, 1 and 1. An empty list gives a plain
    // 200 without a body.
    const auto& reply = replies.empty() ? Reply {} : replies[juce::jmin (index, replies.size() - 1)];
    const auto bodyUtf8 = reply.body.toStdString();
    juce::String response;
    // Each extra header line brings its own CR LF, so the last CR LF here is the blank line that
    // ends the header.
    response << "HTTP/1.1 " << reply.status << " " << reasonFor (reply.status) << "\r\n"
             << "Content-Length: " << static_cast<int> (bodyUtf8.size()) << "\r\n"
             << "Content-Type: application/json\r\n"
             << "Connection: close\r\n"
             << reply.extraHeaders << "\r\n";
    const auto all = response.toStdString() + bodyUtf8;
    (void) client.write (all.data(), static_cast<int> (all.size()));
    return true;
}
