/*
 * Builds synthetic loops in memory and checks which hit positions, drum classes and loop kind the
 * engine derives from them. Sine bursts laid on 192-sample frames give levels and onsets that can
 * be worked out by hand, while synthesised drums, tones and noise stand in for real material. Hits
 * found by findHits are passed on to classify, and detectKind is run directly on a loop. Many
 * cases sit just on either side of a limit, so a changed constant shows up as a changed count. The
 * periodicity figure is also compared with a slow reference search kept here.
 */
#include "engine/LoopData.h"

#include "DrumSynth.h"

#include <gtest/gtest.h>

using drum_synth::Sound;

namespace
{
constexpr double rate = 48000.0;
constexpr int frame = 192; // 4 ms at 48 kHz; a 1 kHz sine has exactly 4 periods in it

// The sample count is truncated, so a length given as samples / sampleRate has to survive the
// division and multiplication. The clear is needed because setSize does not promise zeroed
// samples, and addSine adds to what is there.
LoopData silentLoop (double seconds, int channels = 2, double sampleRate = rate)
{
    LoopData loop;
    loop.sampleRate = sampleRate;
    loop.audio.setSize (channels, (int) (seconds * sampleRate));
    loop.audio.clear();
    return loop;
}

// A 1 kHz sine of `amplitude` over [start, start + length), starting at a
// zero crossing, on every channel.
void addSine (LoopData& loop, int start, int length, double amplitude)
{
    // The phase counts from `start`, not from the beginning of the loop. A sine that would run
    // past the end is cut off there.
    for (int i = 0; i < length && start + i < loop.audio.getNumSamples(); ++i)
        for (int ch = 0; ch < loop.audio.getNumChannels(); ++ch)
            loop.audio.addSample (ch, start + i, (float) (amplitude * std::sin (2.0 * drum_synth::pi * 1000.0 * i / loop.sampleRate)));
}

// Takes a frame index, not a sample position. Five frames are 960 samples or 20 periods, so the
// burst also ends at a zero crossing and fills whole frames evenly.
void addBurst (LoopData& loop, int startFrame, double amplitude = 0.5)
{
    addSine (loop, startFrame * frame, 5 * frame, amplitude);
}

// A steady sine that gets louder by `riseDb` at 0.4 s: onset strength is
// then the rise in energy plus half the same rise in flux, 1.5 × riseDb.
LoopData stepLoop (double riseDb)
{
    auto loop = silentLoop (0.8);
    // Frame 100 is sample 19200, exactly 400 periods in, so the second sine carries on in phase
    // and only the level changes.
    const int step = 100 * frame;
    addSine (loop, 0, step, 0.2);
    addSine (loop, step, loop.audio.getNumSamples() - step, 0.2 * std::pow (10.0, riseDb / 20.0));
    return loop;
}

LoopData kit()
{
    return drum_synth::loopOf ({ { Sound::kick, 0 }, { Sound::hat, 0.25 }, { Sound::snare, 0.5 }, { Sound::hat, 0.75 },
                                 { Sound::kick, 1.0 }, { Sound::hat, 1.25 }, { Sound::snare, 1.5 }, { Sound::hat, 1.75 } },
                               2.0);
}

LoopData tonal()
{
    // All four pitches lie between 40 and 660 Hz, the range of the periodicity search.
    auto loop = silentLoop (2.0);
    const double pitches[] = { 220.0, 330.0, 247.0, 294.0 };
    for (int i = 0; i < 4; ++i)
        drum_synth::add (loop.audio, rate, Sound::tone, (int) (i * 0.5 * rate), 1.0f, pitches[i]);
    return loop;
}

// A kick a second over a steady bed: the bed lifts the median level so
// that only the periodicity can tell drums from tonal percussion.
LoopData kicksOverBed (bool tonalBed)
{
    auto loop = silentLoop (6.0);
    drum_synth::Noise noise;
    for (int i = 0; i < loop.audio.getNumSamples(); ++i)
    {
        // One noise value is drawn per sample and written to both channels, so the bed keeps its
        // full level in a mono mix.
        const auto bed = tonalBed ? 0.2 * std::sin (2.0 * drum_synth::pi * 220.0 * i / rate) : 0.42 * noise.next();
        for (int ch = 0; ch < 2; ++ch)
            loop.audio.setSample (ch, i, (float) bed);
    }
    // The kicks are added after the bed because setSample overwrites what is there.
    for (int k = 0; k < 6; ++k)
        drum_synth::add (loop.audio, rate, Sound::kick, (int) (k * rate));
    return loop;
}
} // namespace

TEST (FindHits, ShortSilentAndCancellingInputYieldTheSingleHitAtZero)
{
    // Loud 10-sample blips every 50 samples: the input is far from silent, so a lone hit at 0 must
    // come from the short length.
    auto noisy = [] (int samples, double sampleRate = rate)
    {
        auto loop = silentLoop (samples / sampleRate, 1, sampleRate);
        for (int i = 0; i < loop.audio.getNumSamples(); i += 50)
            addSine (loop, i, 10, 0.9);
        return loop;
    };
    EXPECT_EQ (noisy (63).findHits (50), std::vector<int> { 0 });
    EXPECT_EQ (noisy (64).findHits (50), std::vector<int> { 0 });
    EXPECT_EQ (noisy (3 * frame + 191).findHits (50), std::vector<int> { 0 }); // 3 whole frames
    EXPECT_EQ (silentLoop (2.0).findHits (50), std::vector<int> { 0 });
    EXPECT_EQ (silentLoop (2.0).findHits (100), std::vector<int> { 0 });
    EXPECT_EQ (LoopData().findHits (50), std::vector<int> { 0 });

    // Channels in opposite phase cancel in the mono mix.
    auto cancelling = silentLoop (1.0);
    addBurst (cancelling, 50);
    // Without the inversion the burst at frame 50 would give a second hit.
    cancelling.audio.applyGain (1, 0, cancelling.audio.getNumSamples(), -1.0f);
    EXPECT_EQ (cancelling.findHits (50), std::vector<int> { 0 });
}

TEST (FindHits, OnsetStartsOneMillisecondBeforeTheAttackAndNotInTheFirst30ms)
{
    // A burst at 20 ms is refused; it does not block the next one 11 frames
    // later, although that is closer than the 13-frame gap of SENS 50. The
    // onset is the first sample reaching a fifth of the peak (sample 2 of a
    // 1 kHz sine, sin 15° = 0.26) moved back by 48 samples.
    auto loop = silentLoop (0.5);
    addBurst (loop, 5);
    addBurst (loop, 16);
    // 16 * 192 + 2 - 48 = 3026. Sample 1 of the sine reaches only sin 7.5° = 0.13 of the peak,
    // below a fifth, so sample 2 is the onset.
    EXPECT_EQ (loop.findHits (50), (std::vector<int> { 0, 16 * frame + 2 - 48 }));
}

TEST (FindHits, SensitivitySetsThresholdGapAndGate)
{
    struct Case
    {
        const char* what;
        float sens;
        std::function<LoopData()> make;
        size_t hits; // the hit at 0 included
    };
    // Even the smallest distance used, 8 frames, leaves 3 silent frames between the 5-frame
    // bursts. A second burst that comes too soon is dropped, giving 2 hits instead of 3.
    auto gapOf = [] (int framesApart)
    {
        return [=]
        {
            auto loop = silentLoop (1.0);
            addBurst (loop, 50);
            addBurst (loop, 50 + framesApart);
            return loop;
        };
    };
    // The first burst sets the loudest frame and the second lies `db` below it. They are 100
    // frames apart, so the minimum gap cannot be what removes the second.
    auto quietOf = [] (double db)
    {
        return [=]
        {
            auto loop = silentLoop (1.0);
            addBurst (loop, 50, 1.0);
            addBurst (loop, 150, std::pow (10.0, db / 20.0));
            return loop;
        };
    };
    // Turns a wanted onset strength into the rise that produces it: 6.4 needs 4.27 dB, since 4.27
    // + 2.13 = 6.4.
    auto riseOf = [] (double strength) { return [=] { return stepLoop (strength / 1.5); }; };

    // Rows come in pairs around each limit. The thresholds at 25 and 75 are geometric means of
    // their neighbours: √(12 × 6) = 8.49 and √(6 × 4) = 4.90. Beyond 0 to 100 the threshold stays
    // at its end value, but the gate goes on as 30 + sens / 5: 60 dB at 150 lets -57 through, and
    // 20 dB at -50 refuses -23.
    const Case cases[] = {
        // onset threshold: 12, 8.49, 6, 4.90 and 4 dB
        { "rise", 0, riseOf (11.6), 1 },   { "rise", 0, riseOf (12.4), 2 },
        { "rise", 25, riseOf (8.1), 1 },   { "rise", 25, riseOf (8.9), 2 },
        { "rise", 50, riseOf (5.6), 1 },   { "rise", 50, riseOf (6.4), 2 },
        { "rise", 75, riseOf (4.5), 1 },   { "rise", 75, riseOf (5.3), 2 },
        { "rise", 100, riseOf (3.6), 1 },  { "rise", 100, riseOf (4.4), 2 },
        { "rise", 150, riseOf (3.6), 1 },  { "rise", -20, riseOf (11.6), 1 },
        // minimum gap in whole frames: 25, 18, 13 and 9
        { "gap", 0, gapOf (24), 2 },       { "gap", 0, gapOf (25), 3 },
        { "gap", 25, gapOf (17), 2 },      { "gap", 25, gapOf (18), 3 },
        { "gap", 50, gapOf (12), 2 },      { "gap", 50, gapOf (13), 3 },
        { "gap", 100, gapOf (8), 2 },      { "gap", 100, gapOf (9), 3 },
        // gate below the loudest frame: 30, 40 and 50 dB; unclamped sens
        { "gate", 0, quietOf (-27), 3 },   { "gate", 0, quietOf (-33), 2 },
        { "gate", 50, quietOf (-37), 3 },  { "gate", 50, quietOf (-43), 2 },
        { "gate", 100, quietOf (-47), 3 }, { "gate", 100, quietOf (-53), 2 },
        { "gate", 150, quietOf (-57), 3 }, { "gate", -50, quietOf (-23), 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.make().findHits (c.sens).size(), c.hits) << c.what << " at SENS " << c.sens;
}

TEST (FindHits, StopsAt256Hits)
{
    // A burst every 100 ms for 30 s: 299 onsets, of which the first 255 are kept.
    auto loop = silentLoop (30.0);
    for (int k = 1; k < 300; ++k)
        addBurst (loop, 25 * k);
    const auto hits = loop.findHits (50);
    // Fatal on purpose, because hits[255] is read below.
    ASSERT_EQ (hits.size(), 256u);
    EXPECT_EQ (hits[0], 0);
    // The last hit is burst 255, so the earliest ones are kept and the later 44 dropped.
    EXPECT_EQ (hits[255], 255 * 25 * frame + 2 - 48);
    EXPECT_TRUE (std::is_sorted (hits.begin(), hits.end()));
}

TEST (FindHits, FindsEveryDrumOfAKitAtItsStart)
{
    const auto hits = kit().findHits (50);
    ASSERT_EQ (hits.size(), 8u);
    // Starts at 1 because the hit at 0 is fixed. With the 48-sample step back, the bounds allow an
    // onset from 12 samples before to 18 after the drum's nominal start.
    for (size_t i = 1; i < hits.size(); ++i)
    {
        const auto expected = (int) (i * 0.25 * rate);
        EXPECT_GE (hits[i], expected - 60);
        EXPECT_LE (hits[i], expected - 30);
    }
}

TEST (Classify, NamesKickSnareAndHat)
{
    const auto loop = kit();
    EXPECT_EQ (loop.classify (loop.findHits (50)),
               (std::vector<Bone> { Bone::kick, Bone::hat, Bone::snare, Bone::hat, Bone::kick, Bone::hat, Bone::snare, Bone::hat }));

    // Another order with uneven spacing, so a class cannot follow from a hit's place in the
    // pattern.
    const auto reordered = drum_synth::loopOf ({ { Sound::snare, 0 }, { Sound::kick, 0.4 }, { Sound::hat, 0.6 }, { Sound::kick, 0.9 } }, 1.3);
    EXPECT_EQ (reordered.classify (reordered.findHits (50)), (std::vector<Bone> { Bone::snare, Bone::kick, Bone::hat, Bone::kick }));
}

TEST (Classify, EmptyInputsAndHitsOutsideTheAudioAreOther)
{
    const auto loop = kit();
    EXPECT_TRUE (loop.classify ({}).empty());
    // The result has one entry per hit even when there is nothing to measure.
    EXPECT_EQ (LoopData().classify ({ 0, 10, 20 }), std::vector<Bone> (3, Bone::other));
    EXPECT_EQ (silentLoop (1.0).classify ({ 0, 100 }), std::vector<Bone> (2, Bone::other));

    // Past the end the window is empty; the kick at 0 stays a kick.
    EXPECT_EQ (loop.classify ({ 0, 10000000 }), (std::vector<Bone> { Bone::kick, Bone::other }));
}

TEST (DetectKind, TellsAKitFromTonalPercussion)
{
    const auto drums = kit().detectKind();
    EXPECT_EQ (drums.kind, LoopKind::drums);
    EXPECT_EQ (drums.hits, 8);
    EXPECT_EQ (drums.kicks, 2);
    EXPECT_EQ (drums.snares, 2);
    EXPECT_EQ (drums.hats, 4);
    // 0.35 is the level ratio that separates the two loops here: the drums fall well below it
    // between hits, the ringing tones do not.
    EXPECT_LT (drums.levelRatio, 0.35f);

    const auto ringing = tonal().detectKind();
    EXPECT_EQ (ringing.kind, LoopKind::percussion);
    EXPECT_EQ (ringing.kicks, 0);
    EXPECT_GT (ringing.periodicity, 0.9f);
    EXPECT_GT (ringing.levelRatio, 0.35f);
}

TEST (DetectKind, ManyKicksOverALevelBedAreDrumsOnlyWhenNotPitched)
{
    const auto overNoise = kicksOverBed (false).detectKind();
    const auto overTone = kicksOverBed (true).detectKind();
    // These checks secure the premise: both loops have enough kicks and a level ratio too high for
    // drums on its own, which leaves periodicity, split at 0.75, to decide.
    for (const auto& guess : { overNoise, overTone })
    {
        EXPECT_GE (guess.kicks, 4);
        EXPECT_GE (guess.levelRatio, 0.35f);
    }
    EXPECT_LT (overNoise.periodicity, 0.75f);
    EXPECT_EQ (overNoise.kind, LoopKind::drums);
    EXPECT_GE (overTone.periodicity, 0.75f);
    EXPECT_EQ (overTone.kind, LoopKind::percussion);
}

TEST (DetectKind, TooShortToMeasureIsAnUnmeasuredDrumLoop)
{
    auto expectUnmeasured = [] (const LoopData& loop)
    {
        const auto guess = loop.detectKind();
        EXPECT_EQ (guess.kind, LoopKind::drums);
        EXPECT_EQ (guess.hits, 0);
        EXPECT_EQ (guess.kicks + guess.snares + guess.hats, 0);
        EXPECT_EQ (guess.periodicity, 0.0f);
        EXPECT_EQ (guess.levelRatio, 0.0f);
    };
    auto tone = [] (int samples)
    {
        auto loop = silentLoop (samples / rate);
        drum_synth::add (loop.audio, rate, Sound::tone, 0);
        return loop;
    };
    expectUnmeasured (tone (2047));
    expectUnmeasured (tone (7 * 480 + 479)); // 7 levels of 10 ms after decimating by 4
    expectUnmeasured (LoopData());
    // 3840 samples make eight levels, one sample more than the refused 3839. The same tone is now
    // percussion, so the drums verdict above came from length alone.
    EXPECT_EQ (tone (8 * 480).detectKind().kind, LoopKind::percussion);
}

TEST (DetectKind, FinishesAtAnySampleRate)
{
    // At very low rates the periodicity window is a single sample; the
    // search must still move on.
    for (double sampleRate : { 8.0, 40.0, 100.0, 8000.0, 44100.0, 192000.0 })
    {
        // At least 4096 samples and at least one second: 512 s at 8 Hz, 192000 samples at 192 kHz.
        // The added 1e-9 s keeps the truncation in silentLoop from losing a sample.
        auto loop = silentLoop (juce::jmax (4096.0, sampleRate) / sampleRate + 1e-9, 1, sampleRate);
        drum_synth::Noise noise;
        for (int i = 0; i < loop.audio.getNumSamples(); ++i)
            loop.audio.setSample (0, i, (float) noise.next());
        const auto guess = loop.detectKind();
        // An unmeasured loop reports a ratio of 0, so a positive one proves the analysis ran to
        // its end.
        EXPECT_GT (guess.levelRatio, 0.0f) << sampleRate;
    }
}

namespace
{
// The periodicity measure written the plain way, lag by lag, as a check on
// the faster search: both must give the very same value.
float plainPeriodicity (const LoopData& loop)
{
    // Averages groups of samples down to about 12 kHz: 48000 gives a factor of 4, and 44100 /
    // 12000 = 3.675 also rounds to 4, leaving 11025 Hz. An incomplete last group is dropped.
    const auto factor = juce::jmax (1, (int) std::lround (loop.sampleRate / 12000.0));
    const auto r = loop.sampleRate / factor;
    std::vector<double> y ((size_t) (loop.audio.getNumSamples() / factor));
    for (size_t i = 0; i < y.size(); ++i)
    {
        double sum = 0.0;
        for (int ch = 0; ch < loop.audio.getNumChannels(); ++ch)
            for (int k = 0; k < factor; ++k)
                sum += loop.audio.getSample (ch, (int) i * factor + k);
        y[i] = sum / ((double) factor * loop.audio.getNumChannels());
    }

    const auto w = (size_t) juce::jmax (1, (int) (0.01 * r));
    std::vector<double> levels;
    for (size_t s = 0; s + w <= y.size(); s += w)
    {
        double e = 0.0;
        for (size_t i = 0; i < w; ++i)
            e += y[s + i] * y[s + i];
        levels.push_back (std::sqrt (e / (double) w));
    }
    std::sort (levels.begin(), levels.end());
    // The floor matters for silence: with p95 at 0 the gate below would be 0 too, and silent
    // windows would pass it.
    const auto p95 = juce::jmax (levels[(size_t) (0.95 * (double) levels.size())], 1e-9);

    // At 12 kHz this is a window of 516 samples and lags from 18 to 300.
    const auto W = (size_t) (0.043 * r), lmin = (size_t) (r / 660.0), lmax = (size_t) (r / 40.0);
    std::vector<double> values;
    // The bound keeps the window shifted by the longest lag inside `y`. Windows overlap by half,
    // and the minimum step of 1 prevents an endless loop when W / 2 is 0.
    for (size_t s = 0; s + W + lmax < y.size(); s += juce::jmax ((size_t) 1, W / 2))
    {
        double e = 0.0;
        for (size_t i = 0; i < W; ++i)
            e += y[s + i] * y[s + i];
        if (std::sqrt (e / (double) W) < 0.1 * p95)
            continue;
        // Starting at 0 makes a window with only negative correlation count as 0.
        double best = 0.0;
        for (size_t lag = lmin; lag <= lmax; ++lag)
        {
            double cross = 0.0, e1 = 0.0, e2 = 0.0;
            for (size_t i = 0; i < W; ++i)
            {
                cross += y[s + i] * y[s + i + lag];
                e1 += y[s + i] * y[s + i];
                e2 += y[s + i + lag] * y[s + i + lag];
            }
            // Dividing by both energies makes a repeat at another loudness still score near 1. The
            // 1e-12 avoids a division by zero when the shifted part is silent.
            best = juce::jmax (best, cross / std::sqrt (e1 * e2 + 1e-12));
        }
        values.push_back (best);
    }
    if (values.empty())
        return 0.0f;
    std::sort (values.begin(), values.end());
    // For an even count this takes the upper of the two middle values, index 2 of 4.
    return (float) values[values.size() / 2];
}
} // namespace

TEST (DetectKind, PeriodicityMatchesThePlainSearch)
{
    for (const auto& loop : { kit(), tonal(), kicksOverBed (false), kicksOverBed (true) })
        EXPECT_EQ (loop.detectKind().periodicity, plainPeriodicity (loop));

    // Mono at 44.1 kHz makes the window and lag limits fractional, so both searches must truncate
    // alike: 474 samples and lags 16 to 275.
    auto at441 = drum_synth::loopOf ({ { Sound::kick, 0 }, { Sound::tone, 0.3 }, { Sound::snare, 0.9 } }, 1.5, 44100.0, 1);
    EXPECT_EQ (at441.detectKind().periodicity, plainPeriodicity (at441));
}
