/*
 * Runs the update check against a cache file and a feed served from a loopback server or a local
 * file, then looks at what is announced, cached, fetched and logged. A test writes the cache with
 * a chosen age, starts the check and lets it settle. Settling takes two steps in this order: wait
 * for the service threads, then run the pending messages, which deliver the log line. The hooks
 * for folder, address, clock and log are static, so they may be cleared just when no fetch is
 * running.
 */
#include "LoopbackServer.h"
#include "MessagePump.h"
#include "engine/Log.h"
#include "services/BuildSettings.h"
#include "services/ServiceThreads.h"
#include "services/Update.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::int64 hourMs = 3600000;

juce::String site (const juce::String& path)
{
    return "https://" + BuildSettings::siteHost() + path;
}

// The strings go through JUCE's JSON writer, which adds the quotes and escapes whatever the text
// contains.
juce::String entryJson (const juce::String& version, const juce::String& url, const juce::String& notes = "Faster dice")
{
    return "{\"version\": " + juce::JSON::toString (version) + ", \"url\": " + juce::JSON::toString (url)
         + ", \"notes\": " + juce::JSON::toString (notes) + "}";
}

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Update::folderForTests = temp.folder();
        // Names a file that isn't there, so a test that sets no feed of its own never reaches the
        // network.
        Update::urlForTests = "file://" + temp.file ("no-feed.json").getFullPathName();
        Update::clockForTests = [this] { return now; };
        Log::fileForTests = temp.file ("test.log");
    }

    void TearDown() override
    {
        // Comes before the hooks are cleared: a running fetch could still use them, and the clock
        // function points into this fixture.
        EXPECT_TRUE (ServiceThreads::waitUntilIdle (10000));
        testing_support::pumpPending();
        Update::folderForTests = juce::File();
        Update::urlForTests = {};
        Update::clockForTests = nullptr;
        Log::fileForTests = juce::File();
    }

    juce::File cache() const { return temp.file ("update-check.json"); }

    // `entry` is pasted in as raw JSON, so a caller can pass "null" as well as an object.
    void writeCache (juce::int64 checked, const juce::String& entry)
    {
        ASSERT_TRUE (cache().replaceWithText ("{\"checked\": " + juce::String (checked) + ", \"entry\": " + entry + "}"));
    }

    // Starts a check and lets any fetch and its log line finish.
    void check()
    {
        Update::start ("VANTORIK", "1.0.0");
        // A failed assertion here leaves just this helper; the calling test goes on.
        ASSERT_TRUE (ServiceThreads::waitUntilIdle (15000));
        testing_support::pumpPending();
    }

    juce::String log() const { return Log::file().loadFileAsString(); }

    testing_support::TempFolder temp { "update" };
    // Tests move this forward to age the cache without waiting.
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F (UpdateCheck, VersionsNewerThanTheRunningOne)
{
    const struct
    {
        const char* version;
        bool newer;
    } table[] = {
        { "1.0.1", true }, { "1.0.0.1", true }, { "2.0-beta", true }, { " 1.1 ", true },
        { "1.0", false },  { "1.0.0.0", false }, { "1.0.0b", false }, { "v1.2", false },
        { "", false },     { "1.0.0", false },   { "0.9.9", false },  { "99999999999999999999999.0", true },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.version);
        EXPECT_EQ (Update::isNewer (row.version, "1.0.0"), row.newer);

        // Through the cache, as a window opening sees it: the version as written.
        writeCache (now - hourMs, entryJson (row.version, site ("/vantorik")));
        check();
        // A row that isn't newer must also clear what the row before it announced.
        EXPECT_EQ (Update::latest().version, row.newer ? juce::String (row.version) : juce::String());
    }
}

TEST_F (UpdateCheck, OnlyHttpsAddressesAreAnnounced)
{
    // The scheme is compared with its case, so "HTTPS" is refused too. The version is dropped
    // along with the address.
    for (const auto* url : { "http://quenmarro.invalid/v", "HTTPS://quenmarro.invalid/v", "", "ftp://x/y" })
    {
        SCOPED_TRACE (url);
        writeCache (now - hourMs, entryJson ("1.1", url));
        check();
        EXPECT_EQ (Update::latest().version, "");
        EXPECT_EQ (Update::latest().url, "");
    }

    // The same version with a good address is announced, which shows that the addresses above were
    // the reason for refusal.
    writeCache (now - hourMs, entryJson ("1.1", site ("/get"), "Notes"));
    check();
    EXPECT_EQ (Update::latest().version, "1.1");
    EXPECT_EQ (Update::latest().url, site ("/get"));
    EXPECT_EQ (Update::latest().notes, "Notes");
}

TEST_F (UpdateCheck, FreshCacheIsAppliedWithoutAFetch)
{
    // Offers 9.0, so a fetch would show in the version as well as in the request count.
    LoopbackServer server ({ { 200, "{\"VANTORIK\": " + entryJson ("9.0", site ("/x")) + "}" } });
    Update::urlForTests = server.url ("/updates/plugins.json");
    // 23 hours is still within the day.
    writeCache (now - 23 * hourMs, entryJson ("1.2.0", site ("/get")));
    const auto before = cache().loadFileAsString();

    check();
    check(); // a second window within the day
    EXPECT_EQ (Update::latest().version, "1.2.0");
    EXPECT_EQ (server.requestCount(), 0);
    // The file is untouched: applying a fresh entry doesn't renew its fetch time.
    EXPECT_EQ (cache().loadFileAsString(), before);
}

TEST_F (UpdateCheck, StaleCacheFetchesOnceForTwoWindows)
{
    LoopbackServer server ({ { 200, "{\"OTHER\": {}, \"VANTORIK\": " + entryJson ("1.3.0", site ("/v13"), "New kits") + "}" } });
    Update::urlForTests = server.url ("/updates/plugins.json");
    // An hour past the day, so the cached entry is shown but a fetch is due.
    writeCache (now - 25 * hourMs, entryJson ("1.2.0", site ("/get")));

    Update::start ("VANTORIK", "1.0.0");
    EXPECT_EQ (Update::latest().version, "1.2.0"); // the cached one shows at once
    // The second window must share the first one's fetch, whether that is still running or already
    // done.
    Update::start ("VANTORIK", "1.0.0");
    ASSERT_TRUE (ServiceThreads::waitUntilIdle (15000));
    // The log line comes through the message loop, so waiting for the threads isn't enough.
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return log().contains ("Update check: 1.3.0 is out"); }));

    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (server.requests()[0].method, "GET");
    EXPECT_EQ (server.requests()[0].path, "/updates/plugins.json");
    EXPECT_EQ (Update::latest().version, "1.3.0");
    EXPECT_EQ (Update::latest().notes, "New kits");

    // The cache: several CR LF lines, the fetch time as a plain integer, the entry as fetched.
    const auto text = cache().loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CR LF pairs taken out, a line feed left over would be one without its carriage
    // return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (text.contains ("\"checked\": " + juce::String (now) + ","));
    const auto parsed = juce::JSON::parse (text);
    EXPECT_TRUE (parsed["checked"].isInt64());
    EXPECT_EQ (parsed["entry"]["version"].toString(), "1.3.0");

    // A later window within the day: no new fetch.
    now += hourMs;
    check();
    EXPECT_EQ (server.requestCount(), 1);
}

TEST_F (UpdateCheck, FeedWithoutTheProductClearsTheAnnouncement)
{
    // Product names are matched whole: an entry for VANTORIK LITE says nothing about VANTORIK.
    LoopbackServer server ({ { 200, "{\"VANTORIK LITE\": " + entryJson ("5.0", site ("/lite")) + "}" } });
    Update::urlForTests = server.url ("/updates/plugins.json");
    writeCache (0, entryJson ("1.2.0", site ("/get")));

    Update::start ("VANTORIK", "1.0.0");
    EXPECT_EQ (Update::latest().version, "1.2.0");
    ASSERT_TRUE (ServiceThreads::waitUntilIdle (15000));
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return log().contains ("Update check: up to date"); }));

    EXPECT_EQ (Update::latest().version, "");
    const auto parsed = juce::JSON::parse (cache().loadFileAsString());
    EXPECT_EQ (static_cast<juce::int64> (parsed["checked"]), now);
    // A missing key would also read as void, so both checks together show that an explicit null
    // was written.
    EXPECT_TRUE (parsed.getDynamicObject()->hasProperty ("entry"));
    EXPECT_TRUE (parsed["entry"].isVoid());
}

TEST_F (UpdateCheck, FailedFetchesChangeNothing)
{
    // Covers text that isn't JSON, an empty body, JSON that isn't an object, and error statuses.
    // The 500 reply carries a valid newer entry, so it is the status that must rule it out.
    const LoopbackServer::Reply replies[] = {
        { 200, "<html>not json</html>" },
        { 200, "" },
        { 200, "\"VANTORIK\"" },
        { 500, "{\"VANTORIK\": " + entryJson ("7.0", site ("/7")) + "}" },
        { 404, "" },
    };

    for (const auto& reply : replies)
    {
        SCOPED_TRACE (reply.status);
        SCOPED_TRACE (reply.body);
        LoopbackServer server ({ reply }, 1);
        Update::urlForTests = server.url ("/updates/plugins.json");
        writeCache (now - 30 * hourMs, entryJson ("1.2.0", site ("/get")));
        const auto before = cache().loadFileAsString();

        check();
        EXPECT_EQ (server.requestCount(), 1);
        // The fetch time stays old too, so a later window tries again.
        EXPECT_EQ (cache().loadFileAsString(), before);
        EXPECT_EQ (Update::latest().version, "1.2.0");
    }

    EXPECT_FALSE (log().contains ("Update check"));
}

TEST_F (UpdateCheck, FileFeedAndEmptyFile)
{
    const auto feed = temp.file ("plugins.json");
    Update::urlForTests = juce::URL (feed).toString (false);

    // An empty file reads as status 404: nothing changes.
    ASSERT_TRUE (feed.replaceWithText (""));
    writeCache (now - 30 * hourMs, entryJson ("1.2.0", site ("/get")));
    const auto before = cache().loadFileAsString();
    check();
    EXPECT_EQ (cache().loadFileAsString(), before);

    ASSERT_TRUE (feed.replaceWithText ("{\"VANTORIK\": " + entryJson ("1.0.2", site ("/102")) + "}"));
    // Fetches without moving the clock, because the failed attempt left the cache stale.
    check();
    EXPECT_EQ (Update::latest().version, "1.0.2");
    EXPECT_EQ (Update::latest().url, site ("/102"));
    EXPECT_TRUE (testing_support::pumpUntil ([this] { return log().contains ("Update check: 1.0.2 is out"); }));
}

TEST_F (UpdateCheck, BrokenCacheCountsAsNeverFetched)
{
    // Empty, not JSON, not an object, or a time that isn't a usable integer. The last value is the
    // lowest 64-bit integer, and taking it from the clock's time would overflow.
    for (const auto* text : { "", "not json", "[1, 2]", "{\"checked\": \"soon\"}", "{\"checked\": 1e300}", "{\"checked\": -9223372036854775808}" })
    {
        SCOPED_TRACE (text);
        LoopbackServer server ({ { 200, "{\"VANTORIK\": null}" } }, 1);
        Update::urlForTests = server.url ("/updates/plugins.json");
        ASSERT_TRUE (cache().replaceWithText (text));
        check();
        EXPECT_EQ (server.requestCount(), 1);
        EXPECT_TRUE (juce::JSON::parse (cache().loadFileAsString())["entry"].isVoid());
    }
}

TEST_F (UpdateCheck, FetchTimeInTheFutureGoesStaleADayFromNow)
{
    LoopbackServer server ({ { 200, "{\"VANTORIK\": " + entryJson ("1.4", site ("/14")) + "}" } });
    Update::urlForTests = server.url ("/updates/plugins.json");
    // Ten years ahead, as after a clock was set back. Left as it is, this time would hold off
    // fetches for those ten years.
    writeCache (now + 10 * 365 * 24 * hourMs, entryJson ("1.2.0", site ("/get")));

    check();
    EXPECT_EQ (server.requestCount(), 0);
    EXPECT_EQ (Update::latest().version, "1.2.0");
    // The future time is replaced by the present one, and the day is counted from there.
    EXPECT_EQ (static_cast<juce::int64> (juce::JSON::parse (cache().loadFileAsString())["checked"]), now);

    now += 23 * hourMs;
    check();
    EXPECT_EQ (server.requestCount(), 0);

    // Now 25 hours after the corrected time, so the fetch is due.
    now += 2 * hourMs;
    check();
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (Update::latest().version, "1.4");
}

TEST_F (UpdateCheck, LastInstanceStopsARunningFetch)
{
    // The server takes the request and never answers: only the stop ends the fetch.
    LoopbackServer server ({}, 2, 20000, true);
    Update::urlForTests = server.url ("/updates/plugins.json");
    writeCache (0, "null");

    {
        // Stands for an open plugin instance. When the last one goes at the end of this block,
        // running service threads are stopped.
        ServiceThreads::Use instance;
        Update::start ("VANTORIK", "1.0.0");
        // The request must have arrived before the block ends, or the stop might not meet a fetch
        // in progress.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return server.requestCount() == 1; }));
        EXPECT_EQ (ServiceThreads::running(), 1);
    }

    EXPECT_EQ (ServiceThreads::running(), 0);
    // A stopped fetch leaves the cache as it was, with its time still zero.
    EXPECT_TRUE (juce::JSON::parse (cache().loadFileAsString())["checked"] == juce::var (0));

    // The flag went back: the next window fetches again.
    Update::start ("VANTORIK", "1.0.0");
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return server.requestCount() == 2; }));
    // No instance is alive to end this second fetch and the server won't answer it, so it is
    // stopped here before TearDown() waits for idle threads.
    EXPECT_TRUE (ServiceThreads::stopAll (ServiceThreads::stopWaitMs));
}
} // namespace
