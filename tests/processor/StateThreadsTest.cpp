#include "support/SteadySong.h"
#include "tests/processor/StateFixture.h"

#include <thread>

namespace juce
{
// JUCE's Linux message loop step; the processor's timer runs on it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Linux clients may save and restore on a host thread while the plug-in's
// own message thread runs the timer and the audio thread plays: every state
// call waits for the timer's tick, and the audio thread is never held up.
TEST_F (StateTest, StateCallsOnAHostThreadRunBesideTheTimerAndTheAudio)
{
    VantorikProcessor p (false);
    p.prepareToPlay (48000.0, 512);
    useFile (p, loopFile());
    const auto withLoop = save (p);
    p.clearLoop();

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        SteadySong song;
        p.setPlayHead (&song);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (! done)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            song.advance (512, 48000.0);
        }
        p.setPlayHead (nullptr);
    });
    std::thread host ([&]
    {
        for (int round = 0; round < 40; ++round)
        {
            restore (p, round % 2 == 0 ? withLoop : blobOf ("<VANTORIK/>"));
            EXPECT_GT (save (p).getSize(), 8u);
        }
        done = true;
    });

    while (! done)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    }
    host.join();
    audio.join();
    EXPECT_NE (currentLoop (p), nullptr);
}
