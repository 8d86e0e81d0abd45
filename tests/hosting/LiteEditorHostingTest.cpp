/*
 * Two threads work on one plug-in instance: the audio thread pushes sine blocks through
 * processBlock, while the test thread pumps the message queue and drives the editor. Besides the
 * plug-in they share three atomics: a run flag, a block count and a finite flag. The run flag is
 * cleared and the thread joined before the results are read and the plug-in is released, since the
 * audio lambda uses the plug-in by reference.
 */
#include "tests/hosting/HostedPlugins.h"

#include <atomic>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The LITE window inside the built plug-ins, as a host opens it: while the
// audio runs on a thread of its own, open it, resize it, close it, open it again.
namespace
{
using namespace hosted;

class LiteEditorHosting : public PluginTest
{
};

// Drains the queue, sleeps 5 ms and repeats until the deadline. Window messages and timers get
// their turn only while the test thread is in here, so each editor step is followed by a call.
void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
}
} // namespace

TEST_P (LiteEditorHosting, OpensResizesClosesAndReopensWhileAudioRuns)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio ([&] {
        SongPosition song;
        plugin->setPlayHead (&song);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.2f * std::sin (0.02f * (float) (song.samples + i)));
            plugin->processBlock (buffer, midi);
            song.samples += 512;
            for (int ch = 0; ch < 2; ++ch)
                if (! std::isfinite (buffer.getMagnitude (ch, 0, 512)))
                    finite = false;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        plugin->setPlayHead (nullptr);
    });

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (plugin->hasEditor());
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // The square window of the LITE edition, not a generic parameter view.
        EXPECT_EQ (editor->getWidth(), 440);
        EXPECT_EQ (editor->getHeight(), 440);
        pump (200);
        editor->setSize (600, 600);
        pump (200);
        EXPECT_EQ (editor->getWidth(), 600);
        editor->setSize (330, 330);
        pump (200);
        // The editor goes while the plug-in is still alive and processing; the pump after it
        // handles messages still queued from the close.
        editor.reset();
        pump (100);
    }

    running = false;
    audio.join();
    // A low bar: two rounds pump for about 700 ms each and a block waits 2 ms, so even a slow
    // machine should pass 20.
    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (finite.load());
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Lite, LiteEditorHosting, ::testing::Combine (::testing::Values (true), ::testing::Values ("VST3", "LV2")),
                          editionName);
