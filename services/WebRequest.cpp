/*
 * Runs one blocking web exchange on a worker thread; get and post differ only in the POST data and
 * flag they pass to exchange. A stop request reaches it in two ways: the canceller breaks a
 * blocking connect or read, and stopping() is checked between reads.
 */
#include "services/WebRequest.h"

#include "engine/Utf8Text.h"

namespace
{
WebRequest::Reply exchange (ServiceThreads::Job& job, const juce::URL& url, bool post, const WebRequest::Options& options)
{
    WebRequest::Reply reply;

    if (job.stopping())
        return reply;

    juce::WebInputStream stream (url, post);
    stream.withExtraHeaders (options.extraHeaders)
        .withConnectionTimeout (options.timeoutMs)
        .withNumRedirectsToFollow (options.redirects);

    job.setCanceller ([&stream] { stream.cancel(); });
    const bool opened = stream.connect (nullptr);
    reply.status = stream.getStatusCode();

    if (opened)
    {
        juce::MemoryOutputStream body;
        char buffer[8192];
        bool fits = true;

        while (! job.stopping())
        {
            const int got = stream.read (buffer, static_cast<int> (sizeof (buffer)));

            if (got <= 0)
                break;

            // Tested before the write, so the buffer never passes the limit; a body of exactly
            // maxBodyBytes still fits.
            if (static_cast<int> (body.getDataSize()) + got > options.maxBodyBytes)
            {
                fits = false;
                break;
            }

            body.write (buffer, static_cast<size_t> (got));
        }

        // A body cut off by a stop or by the limit is dropped whole, while the status stays in the
        // reply.
        if (fits && ! job.stopping())
            reply.body = validUtf8Text (body.getData(), body.getDataSize());
    }

    // The stream goes at the end of this scope: the stop request must not reach it after that.
    job.setCanceller ({});
    return reply;
}
} // namespace

WebRequest::Reply WebRequest::get (ServiceThreads::Job& job, const juce::URL& url, const Options& options)
{
    return exchange (job, url, false, options);
}

WebRequest::Reply WebRequest::post (ServiceThreads::Job& job, const juce::URL& url, const juce::String& body, const Options& options)
{
    return exchange (job, url.withPOSTData (body), true, options);
}
