#include "tests/hosting/HostedPlugins.h"

#include <cstdlib>

namespace juce
{
// JUCE's Linux message loop step; modal loops are not built, so the test
// drives the queue through this (the plug-ins' timers run on it).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Both editions loaded side by side in one host process: each keeps its own
// log and its own captures, whichever was loaded first.
namespace
{
using namespace hosted;

class EditionsHosting : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // The plug-ins read HOME whenever they name a folder: a home of this
        // test's own shows exactly what they write. The LV2 bundles are found
        // through the real home, so they are linked there first.
        realHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        for (const auto* e : { &fullEdition(), &liteEdition() })
        {
            const auto bundle = juce::String (e->name) + ".lv2";
            realHome.getChildFile (".lv2").createDirectory();
            ASSERT_TRUE (linkInto (realHome, artefacts (*e, "LV2").getChildFile (bundle).getFullPathName(), ".lv2/" + bundle));
        }
        formats.addDefaultFormats();
        home = realHome.getNonexistentChildFile ("editions-" + juce::String (GetParam()), "", false);
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("HOME", realHome.getFullPathName().toRawUTF8(), 1);
        if (! HasFailure())
            home.deleteRecursively();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const Edition& e)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        juce::AudioPluginFormat* format = nullptr;
        for (auto* f : formats.getFormats())
            if (f->getName() == GetParam())
                format = f;
        if (format == nullptr)
            return {};
        if (juce::String (GetParam()) == "VST3")
            format->findAllTypesForFile (found, artefacts (e, "VST3").getChildFile (juce::String (e.name) + ".vst3").getFullPathName());
        else
            format->findAllTypesForFile (found, e.uri);
        if (found.size() != 1)
            return {};
        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], 48000.0, 512, error);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay (48000.0, 512);
        }
        return instance;
    }

    juce::String logOf (const char* name) const
    {
        return home.getChildFile (".local/state/Quenmarro").getChildFile (juce::String (name) + ".log").loadFileAsString();
    }

    juce::File realHome, home;
    juce::AudioPluginFormatManager formats;
};

// Short clicks on every beat for the first three bars, as a drummer's track
// brings them, then silence.
void feedBeats (juce::AudioBuffer<float>& buffer, juce::int64 start)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto inBeat = (start + i) % 24000;
        const bool playing = start + i < 12 * 24000;
        const auto v = playing && inBeat < 2400 ? 0.6f * std::exp (-(float) inBeat / 300.0f) * std::sin (0.13f * (float) inBeat)
                                                : 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, v);
    }
}
} // namespace

TEST_P (EditionsHosting, LogsAndCapturesStayApart)
{
    // The LITE edition first: what it sets for itself must not reach the
    // full edition loaded after it.
    auto lite = load (liteEdition());
    auto full = load (fullEdition());
    ASSERT_NE (lite, nullptr);
    ASSERT_NE (full, nullptr);

    EXPECT_TRUE (logOf ("VANTORIK").contains ("---- VANTORIK 1.0.0 opened"));
    EXPECT_FALSE (logOf ("VANTORIK").contains ("VANTORIK LITE"));
    EXPECT_TRUE (logOf ("VANTORIK LITE").contains ("---- VANTORIK LITE 1.0.0 opened"));
    EXPECT_FALSE (logOf ("VANTORIK LITE").contains ("---- VANTORIK 1.0.0"));

    // The track plays into both; the LITE edition starts with THRU armed and
    // takes two bars of it into its own captures folder.
    SongPosition song;
    lite->setPlayHead (&song);
    full->setPlayHead (&song);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto liteCaptures = home.getChildFile (".config/Quenmarro/VANTORIK LITE/Captures");
    for (int block = 0; block < 32 * 24000 / 512 && ! liteCaptures.isDirectory(); ++block)
    {
        for (auto* plugin : { lite.get(), full.get() })
        {
            feedBeats (buffer, song.samples);
            plugin->processBlock (buffer, midi);
        }
        song.samples += buffer.getNumSamples();
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    }
    for (int wait = 0; wait < 200 && liteCaptures.findChildFiles (juce::File::findFiles, false, "*.wav").isEmpty(); ++wait)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
    lite->setPlayHead (nullptr);
    full->setPlayHead (nullptr);

    EXPECT_EQ (liteCaptures.findChildFiles (juce::File::findFiles, false, "*.wav").size(), 1);
    EXPECT_FALSE (home.getChildFile ("Music/VANTORIK Captures").exists());
    EXPECT_TRUE (logOf ("VANTORIK LITE").contains ("THRU")) << logOf ("VANTORIK LITE");
    EXPECT_FALSE (logOf ("VANTORIK").contains ("THRU"));
}

INSTANTIATE_TEST_SUITE_P (Formats, EditionsHosting, ::testing::Values ("VST3", "LV2"));
