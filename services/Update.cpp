#include "services/Update.h"

#include "engine/Log.h"
#include "engine/SettingsFile.h"
#include "engine/Utf8Text.h"
#include "services/BuildSettings.h"
#include "services/JsonText.h"
#include "services/ServiceThreads.h"
#include "services/WebRequest.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <limits>
#include <mutex>

juce::String Update::urlForTests;
juce::File Update::folderForTests;
std::function<juce::int64()> Update::clockForTests;

namespace
{
Update::Info found;
std::mutex lock;
std::atomic<bool> fetching { false };

constexpr int fetchTimeoutMs = 8000;
constexpr int fetchRedirects = 5;
constexpr int maxFeedBytes = 1 << 20;

using Clock = std::function<juce::int64()>;

juce::int64 nowMs (const Clock& clock)
{
    return clock ? clock() : juce::Time::currentTimeMillis();
}

// A dot-separated part read as a decimal integer from its start: leading white
// space, an optional sign, then digits; 0 without digits. Held to 64 bits.
juce::int64 partValue (const juce::String& part)
{
    auto p = part.getCharPointer();

    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    constexpr auto limit = std::numeric_limits<juce::int64>::max() / 10 - 9;
    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < limit)
            value = value * 10 + (*p - '0');

    return negative ? -value : value;
}

// JSON numbers come back as int, int64 or double (and a hostile cache may hold
// anything): read as a 64-bit integer without overflow.
juce::int64 asInt64 (const juce::var& v)
{
    if (v.isInt() || v.isInt64())
        return static_cast<juce::int64> (v);

    if (v.isDouble())
    {
        const auto d = static_cast<double> (v);

        if (! (d > -9.0e18 && d < 9.0e18))
            return 0;

        return static_cast<juce::int64> (d);
    }

    return 0;
}

void use (const juce::var& entry, const juce::String& version)
{
    const bool isObject = entry.getDynamicObject() != nullptr;
    const auto text = [&] (const char* name) { return isObject ? entry.getProperty (name, {}).toString() : juce::String(); };
    const auto announced = text ("version");
    const auto url = text ("url");
    const auto notes = text ("notes");

    const std::lock_guard<std::mutex> guard (lock);

    if (Update::isNewer (announced, version) && url.startsWith ("https://"))
        found = { announced, url, notes };
    else
        found = {};
}

juce::File cacheFolder (const juce::String& key)
{
    if (Update::folderForTests != juce::File())
        return Update::folderForTests;

    // Beside the settings file.
    return settingsFileOptions().getDefaultFile().getParentDirectory().getChildFile (key);
}

bool writeCache (const juce::File& file, juce::int64 checked, const juce::var& entry)
{
    auto* object = new juce::DynamicObject();
    const juce::var cache (object);
    object->setProperty ("checked", checked);
    object->setProperty ("entry", entry);

    // replaceWithText writes a temporary file and moves it over the old one,
    // so a reader never sees half a cache. The text already has CR LF.
    return file.getParentDirectory().createDirectory().wasOk()
        && file.replaceWithText (JsonText::lines (cache), false, false, nullptr);
}

struct Fetch
{
    juce::String address;
    juce::String key;
    juce::String version;
    juce::File cache;
    Clock clock;

    void run (ServiceThreads::Job& job) const
    {
        const juce::URL url (address);
        WebRequest::Reply reply;

        if (url.isLocalFile())
        {
            reply.body = validUtf8File (url.getLocalFile(), maxFeedBytes);
            reply.status = reply.body.isNotEmpty() ? 200 : 404;
        }
        else
        {
            WebRequest::Options options;
            options.timeoutMs = fetchTimeoutMs;
            options.redirects = fetchRedirects;
            options.maxBodyBytes = maxFeedBytes;
            reply = WebRequest::get (job, url, options);
        }

        const auto feed = JsonText::parse (reply.body);

        // An array is an object here too; it simply holds no entry.
        if (reply.status != 200 || ! feed.isObject() || job.stopping())
            return;

        const auto entry = feed.getProperty (juce::Identifier (key), {});
        use (entry, version);
        (void) writeCache (cache, nowMs (clock), entry);

        const auto announced = Update::latest().version;
        juce::MessageManager::callAsync ([announced]
        {
            Log::write (announced.isNotEmpty() ? "Update check: " + announced + " is out" : juce::String ("Update check: up to date"));
        });
    }
};
} // namespace

bool Update::isNewer (const juce::String& candidate, const juce::String& running)
{
    const auto a = candidate.trim();
    const auto b = running.trim();

    if (a.isEmpty() || b.isEmpty())
        return false;

    const auto partsA = juce::StringArray::fromTokens (a, ".", "");
    const auto partsB = juce::StringArray::fromTokens (b, ".", "");

    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto x = partValue (partsA[i]);
        const auto y = partValue (partsB[i]);

        if (x != y)
            return x > y;
    }

    return false;
}

Update::Info Update::latest()
{
    const std::lock_guard<std::mutex> guard (lock);
    return found;
}

void Update::start (const juce::String& key, const juce::String& version)
{
    if (key.isEmpty())
        return;

    const auto cacheFile = cacheFolder (key).getChildFile ("update-check.json");
    const auto cache = JsonText::parse (validUtf8File (cacheFile, 1024 * 1024));
    juce::var entry;
    juce::int64 checked = 0;

    if (cache.isObject())
    {
        entry = cache.getProperty ("entry", {});
        use (entry, version);
        checked = juce::jmax<juce::int64> (0, asInt64 (cache.getProperty ("checked", {})));
    }

    const auto clock = clockForTests;
    const auto now = nowMs (clock);

    // A fetch time in the future (a clock that was set back, a damaged file)
    // would hold off every fetch until then. It counts as a fetch made now: the
    // cache is rewritten so, and goes stale 24 hours from now. The fetching flag
    // keeps this write apart from a fetch thread's.
    if (checked > now && ! fetching.exchange (true))
    {
        checked = writeCache (cacheFile, now, entry) ? now : 0;
        fetching = false;
    }

    if (now - checked <= staleAfterMs)
        return;

    if (fetching.exchange (true))
        return; // another fetch runs; its result reaches every window

    Fetch fetch { urlForTests.isNotEmpty() ? urlForTests : "https://" + BuildSettings::siteHost() + "/updates/plugins.json",
                  key, version, cacheFile, clock };

    const bool started = ServiceThreads::start ([fetch] (ServiceThreads::Job& job)
    {
        // Cleared however the fetch ends, so a later window can fetch again.
        const struct Done { ~Done() { fetching = false; } } done;
        fetch.run (job);
    });

    if (! started)
        fetching = false;
}
