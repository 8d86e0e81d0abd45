#include "processor/PluginProcessor.h"
#include "support/SteadySong.h"
#include "tests/realtime/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

// The track side of the audio block, every path of it: sound runs, MIX
// following the track, the capture ring with requests served, delivered and
// taken over a jump, THRU on and off, and blocks holding NaN that the ring
// must get as zeros. None of it may touch the heap.
TEST (TrackInputRealtime, RecordingThruAndCapturesNeverAllocate)
{
    VantorikProcessor p (false);
    SteadySong song;
    p.setPlayHead (&song);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    int served = 0;
    AllocationCounter counter;
    for (int block = 0; block < 1500; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            const float v = ((block * 512 + i) % 24000 < 200) ? 0.5f : 0.01f * (float) ((i % 2) * 2 - 1);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, -v);
        }
        if (block % 97 == 5)
            buffer.setSample (block % 2, 100, std::numeric_limits<float>::quiet_NaN());

        if (block == 100)
            p.thru = true;
        if (block == 300 || block == 800)
        {
            p.capture.requestWait = true;
            p.capture.requestBack = 0;
            p.capture.requestBars = 2;
        }
        if (block == 700)
            p.thru = false;
        if (block == 900)
            song.ppq = song.ppq.load() + 5.5; // a jump serves the waiting request
        if (p.capture.resultReady.load())
        {
            served += p.capture.grabError == nullptr ? 1 : 0;
            p.capture.resultReady = false;
        }

        p.processBlock (buffer, midi);
        song.advance (512, 48000.0);
    }
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (served, 2);
    EXPECT_TRUE (p.mixWithTrack.load());
    EXPECT_GT (p.lastSoundBeat.load(), 1000.0);
    p.setPlayHead (nullptr);
}
