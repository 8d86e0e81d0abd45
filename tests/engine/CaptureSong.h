#pragma once

#include "engine/Capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

// A scripted host for the capture ring: it plays, stops and jumps the song
// and feeds blocks whose samples say where they were written. Sample p of the
// input (p counted from the prepare) is p + 1 on the left and −(p + 1) on the
// right, so a grabbed sample names the ring position it came from and a zero
// can only be a zero the ring put there.
class CaptureSong
{
public:
    explicit CaptureSong (int blockSize = 512, double sampleRate = 48000.0)
        : rate (sampleRate), block (blockSize)
    {
        capture.prepare (rate);
        buffer.setSize (2, blockSize);
    }

    [[nodiscard]] double samplesPerBeat() const { return rate * 60.0 / bpm; }

    // Plays exactly this many samples, in blocks of the chosen size.
    void play (int64_t samples)
    {
        while (samples > 0)
        {
            const auto n = (int) std::min<int64_t> (samples, block);
            feed (n, true);
            samples -= n;
        }
    }

    void playBeats (double beats) { play (std::llround (beats * samplesPerBeat())); }

    void idle (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
            feed (block, false);
    }

    void ask (int bars, int back = 0, bool wait = false, bool beforeJump = false)
    {
        capture.requestBeforeJump.store (beforeJump);
        capture.requestWait.store (wait);
        capture.requestBack.store (back);
        capture.requestBars.store (bars);
    }

    // Feeds blocks (playing or stopped) until a result waits; returns the
    // number of blocks it took, or −1 when none came.
    int settle (bool keepPlaying = false, int maxBlocks = 20000)
    {
        for (int i = 1; i <= maxBlocks; ++i)
        {
            feed (block, keepPlaying);
            if (capture.resultReady.load())
                return i;
        }
        return -1;
    }

    // The delivered take against the plain model: grabbed sample j holds ring
    // position first + j when floor <= position < high, else zero.
    void expectGrabbed (int64_t first, int64_t floor, int64_t high) const
    {
        const int total = 2 * capture.grabFade + capture.grabLength;
        ASSERT_LE (total, capture.grabbed.getNumSamples());
        for (int j = 0; j < total; ++j)
        {
            const int64_t p = first + j;
            const float expected = (p >= floor && p < high) ? (float) (p + 1) : 0.0f;
            const float left = capture.grabbed.getSample (0, j);
            const float right = capture.grabbed.getSample (1, j);
            if (left != expected || right != -expected)
            {
                ADD_FAILURE() << "grabbed sample " << j << " (ring position " << p << ") is " << left << " / "
                              << right << ", expected " << expected;
                return;
            }
        }
    }

    Capture capture;
    double rate;
    double bpm = 120.0;
    double beatsPerBar = 4.0;
    double position = 0.0; // the song position at the next block
    int block;
    int delay = 0;
    int inputChannels = 2;
    bool silent = false;
    int64_t fed = 0; // samples fed while playing, i.e. written into the ring

private:
    void feed (int n, bool playing)
    {
        buffer.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const float v = silent ? 0.0f : (float) (fed + i + 1);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, -v);
        }
        Capture::Transport transport;
        transport.playing = playing;
        transport.ppq = position;
        transport.bpm = bpm;
        transport.beatsPerBar = beatsPerBar;
        capture.feed (buffer, inputChannels, transport, delay);
        if (playing)
        {
            fed += n;
            position += n * (bpm > 0.0 ? bpm : 120.0) / 60.0 / rate;
        }
    }

    juce::AudioBuffer<float> buffer;
};
