#include "tests/hosting/HostedPlugins.h"
#include "support/WindowAtoms.h"

#include <atomic>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The full edition's window as a host shows it: opened on a real window,
// resized across its limits, closed and reopened while audio runs on another
// thread, and the plug-in deleted right after the last close.
namespace
{
using namespace hosted;

class EditorHosting : public PluginTest
{
};

void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

// Runs blocks on its own thread, as a host's audio thread does, until stopped.
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        worker = std::thread ([this]
        {
            SongPosition song;
            plugin.setPlayHead (&song);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, 0.2f * std::sin (0.01f * (float) (song.samples + i)));
                plugin.processBlock (buffer, midi);
                song.samples += 512;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            nonFinite = true;
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
            plugin.setPlayHead (nullptr);
        });
    }

    ~AudioThread() { join(); }

    void join()
    {
        stop.store (true);
        if (worker.joinable())
            worker.join();
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> nonFinite { false };
    std::thread worker;
};
} // namespace

TEST_P (EditorHosting, OpensResizesAndReopensWhileAudioRuns)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);

    AudioThread audio (*plugin);
    const std::pair<int, int> sizes[] { { 300, 200 }, { 3000, 2400 }, { 1000, 700 }, { 509, 394 } };

    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        testing_support::ensureWindowAtoms();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump (round == 0 ? 300 : 5);

        // The window opens at its design size (or as the project left it).
        if (round == 0)
        {
            EXPECT_GE (editor->getWidth(), 509);
            EXPECT_GE (editor->getHeight(), 394);
        }
        if (round % 10 == 0)
            for (const auto& [w, h] : sizes)
            {
                editor->setSize (w, h);
                pump (5);
                EXPECT_GT (editor->getWidth(), 0);
            }

        editor.reset();
        pump (1);
    }

    // The last close, then the plug-in goes at once, audio stopped first as
    // a host stops its engine.
    audio.join();
    EXPECT_GT (audio.blocks.load(), 50);
    EXPECT_FALSE (audio.nonFinite.load());
    plugin->releaseResources();
    plugin.reset();
    pump (20);
}

INSTANTIATE_TEST_SUITE_P (FullEdition, EditorHosting,
                          ::testing::Combine (::testing::Values (false), ::testing::Values ("VST3", "LV2")), editionName);
