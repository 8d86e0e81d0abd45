#pragma once

#include "processor/PluginProcessor.h"
#include "tests/processor/ProcessorFixture.h"

#include <cmath>

// A scripted host for the recording machine: it plays, stops, loops and jumps
// the song, feeds the processor a click track whose downbeats say which bar
// they belong to, and runs the processor's timer every 33 ms of song time on
// a clock the test owns.
//
class RecordingHost
{
public:
    explicit RecordingHost (VantorikProcessor& processor, double sampleRate = 48000.0, int blockSize = 512)
        : p (processor), rate (sampleRate), block (blockSize)
    {
        p.timerClock = [this] { return clockMs; };
        p.setPlayHead (&head);
        p.prepareToPlay (rate, block);
        buffer.setSize (2, block);
    }

    ~RecordingHost()
    {
        p.setPlayHead (nullptr);
        p.timerClock = nullptr;
    }

    // Downbeat click of bar b (counted from song beat 0) has this height.
    [[nodiscard]] static float downbeatLevel (int bar) { return 0.1f * (float) (bar % 8 + 1); }

    [[nodiscard]] double samplesPerBeat() const { return rate * 60.0 / bpm; }

    void playBeats (double beats)
    {
        auto samples = std::llround (beats * samplesPerBeat());
        while (samples > 0)
        {
            const int n = (int) std::min<long long> (samples, block);
            feed (n, true);
            samples -= n;
        }
    }

    // Plays until the song reaches the beat (a host loop or a jump is the
    // test's own move of `position`).
    void playTo (double beat) { playBeats (beat - position); }

    void stop (int blocks = 4)
    {
        for (int i = 0; i < blocks; ++i)
            feed (block, false);
    }

    // Time passes on the message side with no audio at all.
    void waitWithoutAudio (double ms)
    {
        for (double t = 0.0; t < ms; t += 33.0)
        {
            clockMs += 33.0;
            p.runTimerTickForTests();
        }
    }

    void tick()
    {
        clockMs += 33.0;
        p.runTimerTickForTests();
    }

    // What the ring delivered first, noted before the timer hands it on.
    struct Delivered
    {
        bool ready = false;
        const char* error = nullptr;
        int beats = 0;
        double barLine = -1.0;
        float firstDownbeat = 0.0f; // height of the click that opens the bars
    };

    VantorikProcessor& p;
    Delivered delivered;
    double rate;
    int block;
    double bpm = 120.0;
    double beatsPerBar = 4.0;
    double position = 0.0;   // song beat of the next block
    double silentFrom = 1e9; // song beat from which the track is silent
    double lateBeats = 0.0;  // the track's sound arrives this much after the song
    double clockMs = 100000.0;

private:
    float sampleAt (double beat) const
    {
        if (beat >= silentFrom || beat < 0.0)
            return 0.0f;
        const double inBeat = beat - std::floor (beat);
        const auto sampleInBeat = inBeat * samplesPerBeat();
        if (sampleInBeat < 64.0)
        {
            const double inBar = beat - std::floor (beat / beatsPerBar) * beatsPerBar;
            return inBar < 1.0 ? downbeatLevel ((int) std::floor (beat / beatsPerBar)) : 0.05f;
        }
        // A quiet hum keeps the track sounding between the clicks.
        return ((int) sampleInBeat % 2 == 0) ? 0.01f : -0.01f;
    }

    void feed (int n, bool songPlays)
    {
        buffer.setSize (2, n, false, false, true);
        const double bps = bpm / 60.0 / rate;
        for (int i = 0; i < n; ++i)
        {
            const float v = songPlays ? sampleAt (position + i * bps - lateBeats) : 0.0f;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        runBlock (n, songPlays);
        noteDelivery();
        if (songPlays)
            position += n * bps;

        songMs += n * 1000.0 / rate;
        while (songMs >= 33.0)
        {
            songMs -= 33.0;
            tick();
        }
    }

    void noteDelivery()
    {
        auto& c = p.capture;
        if (delivered.ready || ! c.resultReady.load())
            return;
        delivered.ready = true;
        delivered.error = c.grabError;
        delivered.beats = c.grabLength > 0 ? c.grabBeats : 0;
        delivered.barLine = c.grabBarLine;
        if (c.grabLength > 0)
            for (int i = c.grabFade; i < c.grabFade + 32; ++i)
                delivered.firstDownbeat = std::max (delivered.firstDownbeat, c.grabbed.getSample (0, i));
    }

    void runBlock (int n, bool songPlays)
    {
        head.info.setIsPlaying (songPlays);
        head.info.setBpm (bpm);
        head.info.setPpqPosition (position);
        head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) std::lround (beatsPerBar), 4 });
        input.makeCopyOf (buffer, true);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        lastOutput.makeCopyOf (buffer, true);
    }

    struct Head final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return info; }
        PositionInfo info;
    };

public:
    // The last block as it went in and as it came out.
    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> lastOutput;

private:
    Head head;
    juce::AudioBuffer<float> buffer;
    double songMs = 0.0;
};

// Recording tests keep the captures they make in their own folder.
class RecordingTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        VantorikProcessor::captureFolderForTests = temp.file ("captures");
    }
    void TearDown() override
    {
        VantorikProcessor::captureFolderForTests = juce::File();
        ProcessorTest::TearDown();
    }
};
