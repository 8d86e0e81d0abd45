// Hit finding and classes on the sounds that trip a naive onset detector:
// low tones that ring and beat, a hit over another sound's tail, drums that
// follow each other closely or sound together, and a bass line.
#include "engine/LoopData.h"

#include "DrumSynth.h"

#include <gtest/gtest.h>

#include <functional>

using drum_synth::Sound;

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = drum_synth::pi;

LoopData silence (double seconds)
{
    LoopData loop;
    loop.sampleRate = rate;
    loop.audio.setSize (2, (int) std::lround (seconds * rate));
    loop.audio.clear();
    return loop;
}

// Adds f(t) from `at` seconds on, t counted from there, on both channels.
void addFrom (LoopData& loop, double at, const std::function<double (double)>& f)
{
    const auto start = (int) std::lround (at * rate);
    for (int i = start; i < loop.audio.getNumSamples(); ++i)
    {
        const auto x = (float) f ((i - start) / rate);
        loop.audio.addSample (0, i, x);
        loop.audio.addSample (1, i, x);
    }
}

// A tone struck at full level (sine phase 0) that dies away with `decay`
// seconds of time constant; each partial is { frequency, level }.
std::function<double (double)> struck (std::vector<std::pair<double, double>> partials, double decay, double level = 0.8)
{
    return [=] (double t)
    {
        double x = 0.0;
        for (auto [frequency, partLevel] : partials)
            x += partLevel * std::sin (2.0 * pi * frequency * t);
        return level * x * std::exp (-t / decay);
    };
}

std::string hitList (const std::vector<int>& hits)
{
    std::string text;
    for (auto h : hits)
        text += std::to_string (h) + " ";
    return text;
}
} // namespace

// A sound that is already ringing may beat, or have frames quieter and louder
// than each other within one period of a low tone: none of that is a new hit,
// at any sensitivity.
TEST (HitsOfRingingSounds, OneStruckSoundIsOneHit)
{
    struct Case
    {
        const char* name;
        std::function<double (double)> sound;
        double at;      // where it is struck; -1: it sounds from the start, steady
        double seconds; // loop length
    };
    auto triad = [] (double a, double b, double c) { return struck ({ { a, 1.0 }, { b, 1.0 }, { c, 1.0 } }, 1e9, 0.25); };
    const Case cases[] = {
        { "50 Hz with half a 100 Hz partial, 300 ms", struck ({ { 50.0, 1.0 }, { 100.0, 0.5 } }, 0.3, 0.6), 0.25, 2.0 },
        { "30 Hz, 250 ms", struck ({ { 30.0, 1.0 } }, 0.25), 0.25, 2.0 },
        { "150 and 230 Hz", struck ({ { 150.0, 1.0 }, { 230.0, 1.0 } }, 0.3, 0.4), 0.25, 2.0 },
        // Equal partials beat down to silence and back; the slowest beat of
        // the low A minor (A-C at 110 Hz) takes 48 ms.
        { "steady C major triad", triad (261.63, 329.63, 392.0), -1.0, 4.0 },
        { "steady A minor triad", triad (220.0, 261.63, 329.63), -1.0, 4.0 },
        { "steady E minor triad", triad (164.81, 196.0, 246.94), -1.0, 4.0 },
        { "steady F major triad", triad (174.61, 220.0, 261.63), -1.0, 4.0 },
        { "steady D minor triad", triad (146.83, 174.61, 220.0), -1.0, 4.0 },
        { "steady low A minor triad", triad (110.0, 130.81, 164.81), -1.0, 4.0 },
    };

    for (const auto& c : cases)
    {
        auto loop = silence (c.seconds);
        addFrom (loop, juce::jmax (0.0, c.at), c.sound);
        for (float sens : { 0.0f, 25.0f, 50.0f, 75.0f, 100.0f })
        {
            const auto hits = loop.findHits (sens);
            SCOPED_TRACE (std::string (c.name) + " at SENS " + std::to_string ((int) sens) + ": " + hitList (hits));
            if (c.at < 0.0)
            {
                EXPECT_EQ (hits, std::vector<int> { 0 });
                continue;
            }
            ASSERT_EQ (hits.size(), 2u);
            const auto strike = (int) std::lround (c.at * rate);
            EXPECT_GE (hits[1], strike - 48 - 1);
            EXPECT_LE (hits[1], strike + 144);
        }
    }
}

// What is struck over a held, beating chord is still found: the chord's own
// level is what it is measured against, not its quietest moments. A hat whose
// attack starts late in a frame counts whole where it starts.
TEST (HitsOfRingingSounds, AHitOverAHeldChordIsFound)
{
    for (double at : { 1.0, 1.0035 })
        for (auto sound : { Sound::hat, Sound::snare })
        {
            auto loop = silence (2.0);
            addFrom (loop, 0.0, struck ({ { 220.0, 1.0 }, { 261.63, 1.0 }, { 329.63, 1.0 } }, 1e9, 0.25));
            const auto strike = (int) std::lround (at * rate);
            drum_synth::add (loop.audio, rate, sound, strike);
            for (float sens : { 0.0f, 50.0f, 100.0f })
            {
                const auto hits = loop.findHits (sens);
                SCOPED_TRACE ((sound == Sound::hat ? "hat at " : "snare at ") + std::to_string (at) + " s, SENS "
                              + std::to_string ((int) sens) + ": " + hitList (hits));
                ASSERT_EQ (hits.size(), 2u);
                EXPECT_GE (hits[1], strike - 48 - 1);
                EXPECT_LE (hits[1], strike + 144);
            }
        }
}

// A hat over the loud tail of a low tone starts where the hat starts, not
// where the search window happens to begin, and is classed as a hat.
TEST (HitsOfRingingSounds, AHatOverALowTailStartsWhereTheHatStarts)
{
    for (double frequency : { 45.0, 60.0, 80.0 })
    {
        auto loop = silence (1.5);
        addFrom (loop, 0.0, struck ({ { frequency, 1.0 } }, 0.4, 0.9));
        drum_synth::add (loop.audio, rate, Sound::hat, (int) (0.5 * rate));

        const auto hits = loop.findHits (50.0f);
        SCOPED_TRACE (std::to_string (frequency) + " Hz: " + hitList (hits));
        ASSERT_EQ (hits.size(), 2u);
        EXPECT_GE (hits[1], 24000 - 48);
        EXPECT_LE (hits[1], 24000 + 144);
        EXPECT_EQ (loop.classify (hits)[1], Bone::hat);
    }
}

// The next hit ends a hit's windows: a snare shortly after a kick does not
// make the kick's tail look long.
TEST (ClassesOfCloseHits, AKickStaysAKickWhateverFollowsIt)
{
    for (double gap : { 0.1, 0.14, 0.18, 0.22, 0.3 })
    {
        const auto loop = drum_synth::loopOf ({ { Sound::kick, 0.25 }, { Sound::snare, 0.25 + gap } }, 1.2);
        const auto hits = loop.findHits (50.0f);
        SCOPED_TRACE ("snare " + std::to_string (gap) + " s after the kick: " + hitList (hits));
        ASSERT_EQ (hits.size(), 3u);
        EXPECT_EQ (loop.classify (hits), (std::vector<Bone> { Bone::other, Bone::kick, Bone::snare }));
    }
}

// A hat struck with every kick does not turn the kicks into snares: the low
// band decides first.
TEST (ClassesOfCloseHits, KicksWithAHatOnTopStayKicksAndTheLoopStaysDrums)
{
    for (bool withHats : { false, true })
    {
        auto loop = silence (2.0);
        for (int beat = 0; beat < 4; ++beat)
        {
            drum_synth::add (loop.audio, rate, Sound::kick, beat * 24000);
            if (withHats)
                drum_synth::add (loop.audio, rate, Sound::hat, beat * 24000);
        }
        SCOPED_TRACE (withHats ? "with hats" : "kicks alone");
        const auto hits = loop.findHits (50.0f);
        ASSERT_EQ (hits.size(), 4u) << hitList (hits);
        EXPECT_EQ (loop.classify (hits), std::vector<Bone> (4, Bone::kick));
        EXPECT_EQ (loop.detectKind().kind, LoopKind::drums);
    }
}

// A plucked bass line is pitched all through: tonal percussion, not drums,
// although its notes are low and short.
TEST (KindOfPitchedLoops, APluckedBassLineIsPercussion)
{
    auto loop = silence (4.0);
    const double notes[] = { 49.0, 55.0, 61.7, 65.4, 73.4, 65.4, 55.0, 49.0 };
    for (int n = 0; n < 16; ++n)
    {
        const auto frequency = notes[n % 8];
        addFrom (loop, n * 0.25, [frequency] (double t)
                 {
                     if (t >= 0.25)
                         return 0.0;
                     const auto phase = std::fmod (frequency * t, 1.0);
                     return 0.5 * (2.0 * phase - 1.0) * std::exp (-t / 0.15);
                 });
    }
    EXPECT_EQ (loop.detectKind().kind, LoopKind::percussion);
}

// The kind is decided from the hits and classes the loop already holds; the
// result is the one a fresh search gives.
TEST (KindOfPitchedLoops, TheKindUsesTheLoopsOwnHitsWithTheSameResult)
{
    const LoopData loops[] = {
        drum_synth::loopOf ({ { Sound::kick, 0 }, { Sound::hat, 0.25 }, { Sound::snare, 0.5 }, { Sound::kick, 0.75 } }, 1.0),
        drum_synth::loopOf ({ { Sound::tone, 0 }, { Sound::tone, 0.5 } }, 1.5),
    };
    for (const auto& fresh : loops)
    {
        auto analysed = fresh;
        analysed.hits = analysed.findHits (50.0f);
        analysed.hitClass = analysed.classify (analysed.hits);
        const auto a = fresh.detectKind(), b = analysed.detectKind();
        EXPECT_EQ (a.kind, b.kind);
        EXPECT_EQ (a.hits, b.hits);
        EXPECT_EQ (a.kicks, b.kicks);
        EXPECT_EQ (a.snares, b.snares);
        EXPECT_EQ (a.hats, b.hats);
        EXPECT_EQ (a.periodicity, b.periodicity);
        EXPECT_EQ (a.levelRatio, b.levelRatio);
    }
}
