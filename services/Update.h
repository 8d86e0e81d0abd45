#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The update check of the full edition. Each full editor calls `start` when it
// is built: the announcement kept in the cache file takes effect at once and,
// when the last successful fetch of the maker's update feed is more than 24
// hours old and no fetch runs, the feed is fetched again on a service worker.
// The editor's timer reads the outcome with `latest`; nothing is pushed to it.
// Everything here is process-wide: all instances share one announcement.
// `start` and `latest` are called on the message thread.
class Update
{
public:
    // An announced newer release; all empty = none known. `url` always starts
    // with "https://" when set.
    struct Info
    {
        juce::String version;
        juce::String url;
        juce::String notes;
    };

    // key: the product key ("VANTORIK"); version: the running version.
    static void start (const juce::String& key, const juce::String& version);

    [[nodiscard]] static Info latest();

    // True when `candidate` is a later version than `running`, by their
    // dot-separated numbers (each part read as a decimal integer from its
    // start, 0 when it has none).
    [[nodiscard]] static bool isNewer (const juce::String& candidate, const juce::String& running);

    // Overrides for tests; nothing in the plug-in sets them. Read by `start`.
    static juce::String urlForTests;                  // a feed address instead of the site's
    static juce::File folderForTests;                 // the cache folder instead of the product's
    static std::function<juce::int64()> clockForTests; // milliseconds since 1970 instead of the system clock

    static constexpr juce::int64 staleAfterMs = 86400000; // 24 hours
};
