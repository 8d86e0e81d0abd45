// The update check's two inputs from outside, read as Update::start reads
// them: the feed it fetches (VANTORIK_FUZZ_CACHE 0) or the cache file it
// keeps beside the settings (1). The feed comes from a local file, so the
// fetch runs on its service worker without a network.
#include "FuzzSupport.h"
#include "services/ServiceThreads.h"
#include "services/Update.h"

namespace juce
{
// JUCE's Linux message loop step; delivers the fetch's log line.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
const juce::String feedSeed ("{\"VANTORIK\":{\"version\":\"1.2.0\",\"url\":\"https://quenmarro.invalid/vantorik\","
                             "\"notes\":\"Faster loading\"},\"VANTORIK LITE\":{\"version\":\"1.0.1\",\"url\":\"https://quenmarro.invalid/lite\"}}");

juce::File feedFile()
{
    return fuzz_support::home().getChildFile ("feed.json");
}

juce::File cacheFile()
{
    return fuzz_support::home().getChildFile ("update").getChildFile ("update-check.json");
}

void aimAtHome()
{
    Update::folderForTests = cacheFile().getParentDirectory();
    Update::urlForTests = juce::URL (feedFile()).toString (false);
    Update::clockForTests = [] { return (juce::int64) 1767225600000; };
}

void check()
{
    Update::start ("VANTORIK", "1.0.0");
    (void) ServiceThreads::waitUntilIdle (10000);
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
    const auto url = Update::latest().url;
    if (url.isNotEmpty() && ! url.startsWith ("https://"))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start ([] (const juce::File& seeds)
                         {
                             aimAtHome();
                             fuzz_support::writeSeed (seeds, "feed.json", feedSeed);
                             // The cache the check writes after fetching that feed.
                             (void) feedFile().replaceWithText (feedSeed);
                             check();
                             (void) cacheFile().copyFileTo (seeds.getChildFile ("cache.json"));
                         });
    aimAtHome();
    (void) feedFile().replaceWithText (feedSeed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
#if VANTORIK_FUZZ_CACHE
    cacheFile().getParentDirectory().createDirectory();
    (void) cacheFile().replaceWithData (data, size);
#else
    (void) cacheFile().deleteFile();
    (void) feedFile().replaceWithData (data, size);
#endif
    check();
    return 0;
}
