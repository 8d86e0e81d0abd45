#pragma once

#include "services/ServiceThreads.h"

#include <juce_core/juce_core.h>

// One HTTP(S) exchange made on a service worker, cancellable by the worker's
// stop request. Worker threads only.
struct WebRequest
{
    struct Reply
    {
        int status = 0;       // 0 when no connection was made
        juce::String body;    // empty unless the connection opened and the body fit
    };

    struct Options
    {
        juce::String extraHeaders; // header lines, each ending with CR LF
        int timeoutMs = 8000;      // connection time-out
        int redirects = 0;         // redirects followed; 0 follows none
        int maxBodyBytes = 1 << 20; // a longer body is dropped as unusable
    };

    [[nodiscard]] static Reply get (ServiceThreads::Job& job, const juce::URL& url, const Options& options);
    [[nodiscard]] static Reply post (ServiceThreads::Job& job, const juce::URL& url, const juce::String& body, const Options& options);
};
