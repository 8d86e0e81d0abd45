#include "engine/StarterLoops.h"
#include "processor/PluginProcessor.h"
#include "support/ScriptedPlayHead.h"
#include "tests/realtime/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace
{
// The processor's blocks run on a thread of their own, the way a host's audio
// thread does, while this thread plays the user and the host between blocks.
// This thread holds the message-side lock for the whole session: a block that
// tried to take it would never finish, and the session would time out. A log
// line is built in an allocated string, so the allocation count covers the
// log too.
class AudioThread
{
public:
    explicit AudioThread (VantorikProcessor& p) : buffer (2, 512), processor (p)
    {
        worker = std::thread ([this] { run(); });
    }
    ~AudioThread()
    {
        quit = true;
        worker.join();
    }

    // Runs one block of `input` level (NaN allowed); false when it did not
    // finish within two seconds.
    bool block (float input)
    {
        level = input;
        const int ticket = requested.load() + 1;
        requested = ticket;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (done.load() != ticket)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    std::atomic<int64_t> allocations { 0 };
    juce::AudioBuffer<float> buffer;

private:
    void run()
    {
        juce::MidiBuffer midi;
        while (! quit.load())
        {
            const int ticket = requested.load();
            if (ticket == done.load())
            {
                std::this_thread::yield();
                continue;
            }
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.05f, 512);
            buffer.setSample (1, 511, level.load());
            {
                AllocationCounter counter;
                processor.processBlock (buffer, midi);
                allocations += counter.count();
            }
            done = ticket;
        }
    }

    VantorikProcessor& processor;
    std::thread worker;
    std::atomic<int> requested { 0 }, done { 0 };
    std::atomic<float> level { 0.05f };
    std::atomic<bool> quit { false };
};
} // namespace

TEST (PlaybackSessionRealtime, ALongScriptedSessionAllocatesAndWaitsForNothing)
{
    VantorikProcessor p (false);
    ScriptedPlayHead head;
    head.bpm = 174.0;
    p.setPlayHead (&head);
    p.setPlain ("fillevery", 1.0f);
    p.setPlain ("keep", 0.0f);
    p.setPlain ("mix", 50.0f);
    p.prepareToPlay (48000.0, 512);

    const juce::ScopedLock messageSide (p.messageLock);
    AudioThread audio (p);
    const int serialAtStart = p.shuffler.patternSerial.load();
    int unfinished = 0;
    for (int b = 0; b < 2400; ++b)
    {
        if (b % 600 == 0)
            p.setLoop (StarterLoops::kit (b / 600 % 3), {});
        if (b % 40 == 0)
            p.setPlain ("chaos", (float) (b / 40 % 11) * 10.0f);
        if (b == 300 || b == 340)
            p.setPlain ("bypass", b == 300 ? 1.0f : 0.0f);
        if (b % 400 == 399)
            head.ppq -= 16.0; // the host's cycle comes round
        if (b % 470 == 469)
            head.ppq += 1.5; // a jump
        head.playing = b < 900 || b >= 1000;
        p.playStraight = b >= 960 && b < 1100;
        p.mixWithTrack = b >= 1200 && b < 1300;
        p.thru = b >= 1500 && b < 1550;
        if (b == 1800)
            p.recallFills ({ { 0.7f, 3.0f, 5 }, { 0.9f, -5.0f, 6 } });

        // The loop lock held by the message side: the block plays on with
        // what it has.
        const bool holdLoop = b >= 1700 && b < 1720;
        if (holdLoop)
            p.loopLock.enter();
        unfinished += audio.block (b == 2000 ? std::numeric_limits<float>::quiet_NaN() : 0.05f) ? 0 : 1;
        if (holdLoop)
            p.loopLock.exit();
        if (unfinished > 0)
            break;
        head.advance (512, 48000.0);
    }

    EXPECT_EQ (unfinished, 0);
    EXPECT_EQ (audio.allocations.load(), 0);
    EXPECT_GT (p.shuffler.patternSerial.load() - serialAtStart, 5); // loads and rolls at passes
    EXPECT_GT (p.heardFillFifo.getNumReady(), 0);
    EXPECT_GT (p.cycleCount.load(), 0);
    EXPECT_GT (p.jumpCount.load(), 0);
    EXPECT_TRUE (p.nonFiniteSeen.load());
    p.setPlayHead (nullptr);
}
