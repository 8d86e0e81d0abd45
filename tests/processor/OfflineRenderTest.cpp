/*
 * Checks renderPattern, which writes a pattern of the current loop to a WAV file and returns that
 * file, or an empty File if the pattern does not fit the loop. The tests install a drum loop with
 * a matching slice map, set parameters and pile entries, render, and read the file back. The id
 * passed to renderPattern goes into the file name and picks the pile entry whose saved fills are
 * replayed. What is kept is a later stretch of the playing, not its very start, and its length is
 * a whole number of passes.
 */
#include "support/GridSlices.h"
#include "tests/engine/DrumSynth.h"
#include "tests/processor/StateFixture.h"

#include <numeric>

namespace
{
constexpr int samplesPerBeat = 24000; // 120 BPM at 48 kHz

class OfflineRender : public StateTest
{
protected:
    // A pattern of `beats` beats, four slices a beat, installed as the live
    // loop and map the way the slicing publishes them.
    std::vector<int> install (VantorikProcessor& p, int beats)
    {
        using namespace drum_synth;
        // The length is in seconds: half a second a beat at 120 BPM, so 4 beats are 2 s.
        auto loop = std::make_shared<LoopData> (
            loopOf ({ { Sound::kick, 0.0 }, { Sound::hat, 0.25 }, { Sound::snare, 0.5 }, { Sound::hat, 0.75 } },
                    beats * 0.5));
        loop->name = "Beat";
        loop->beats = loop->beatsOrig = beats;

        GridSlices grid;
        // Four slices a beat: 4 beats give 16 slices of 6000 samples.
        grid.slices = beats * 4;
        grid.lengthBeats = beats;
        grid.samplesPerBeat = samplesPerBeat;
        auto map = std::make_shared<const SliceMap> (grid.make());
        {
            // Loop and map are set under one lock, so whoever takes it cannot see a loop with
            // another loop's map.
            const juce::SpinLock::ScopedLockType lock (p.loopLock);
            p.loop = loop;
            p.sliceMap = map;
        }
        // FILL EVERY starts at two bars; these tests switch it on themselves.
        p.setPlain ("fillevery", 0.0f);
        // Step i plays slice i, so the pattern is the loop in its own order and exactly as long as
        // the map.
        std::vector<int> steps ((size_t) grid.slices);
        std::iota (steps.begin(), steps.end(), 0);
        return steps;
    }

    static juce::AudioBuffer<float> read (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // release hands the stream over to createReaderFor, and `true` makes that call delete it
        // if no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        // A missing or unreadable file gives an empty buffer, so the caller's length check fails
        // in place of a crash here.
        if (reader == nullptr)
            return {};
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_DOUBLE_EQ (reader->sampleRate, 48000.0);
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }

    // Exact comparison of the samples from `from` up to but not including `to`. Both buffers need
    // two channels and at least `to` samples.
    static bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = from; i < to; ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    }

    static VantorikProcessor::PileEntry entry (const std::vector<int>& steps, int id, int fills)
    {
        VantorikProcessor::PileEntry e;
        e.steps = steps;
        e.id = id;
        // Pitches run -5, 0, 5 and the last number 1000, 1001, 1002, so no two fills of an entry
        // are alike and a mix-up would change the audio.
        for (int i = 0; i < fills; ++i)
            e.fills.push_back ({ 0.9f, (float) (i * 5 - 5), (std::uint32_t) (1000 + i) });
        return e;
    }
};
} // namespace

TEST_F (OfflineRender, LengthIsWholePassesAndWholeFillCycles)
{
    struct Case
    {
        int fillEveryIndex; // off, 1, 2, 4, 8 bars
        int beats;
        int savedFills;
        int expectedBeats;
    };
    // The length is the first multiple of the pattern that also completes the fill cycle: 3 beats
    // against a 4-beat bar meet at 12. Saved fills stretch the cycle, so 3 fills a bar apart need
    // 12 beats. In the fourth row 8 fills every 32 beats make 256, or 128 passes of 2 beats, and a
    // single pass is kept.
    const std::vector<Case> cases {
        { 0, 4, 0, 4 },  // one pass
        { 2, 4, 0, 8 },  // one two-bar fill cycle
        { 1, 4, 3, 12 }, // every saved fill once
        { 4, 2, 8, 2 },  // 256 beats are out of reach of 64 passes
        { 1, 3, 0, 12 }, // the first multiple of a bar
    };
    for (const auto& c : cases)
    {
        VantorikProcessor p (false);
        const auto steps = install (p, c.beats);
        p.setPlain ("fillevery", (float) c.fillEveryIndex);
        // The id has to match the 5 given to renderPattern, or the saved fills would not be found.
        p.pile.push_back (entry (steps, 5, c.savedFills));

        const auto file = p.renderPattern (steps, 5);
        ASSERT_TRUE (file.existsAsFile()) << c.beats << " beats, fill every " << c.fillEveryIndex;
        EXPECT_EQ (file.getParentDirectory(), VantorikProcessor::captureFolderForTests.getSiblingFile ("VANTORIK Renders"));
        EXPECT_EQ (file.getFileName(),
                   juce::String ("Beat 120 BPM roll 5") + (c.fillEveryIndex > 0 ? " with fills" : "") + ".wav");
        const auto audio = read (file);
        EXPECT_EQ (audio.getNumChannels(), 2);
        EXPECT_EQ (audio.getNumSamples(), c.expectedBeats * samplesPerBeat) << c.beats << " beats";
        // Several cases share one name; a file left behind would make the next one end in (2).
        ASSERT_TRUE (file.deleteFile());
    }
}

TEST_F (OfflineRender, KeepsTheSecondPassTrimmed)
{
    VantorikProcessor p (false);
    const auto steps = install (p, 4);
    p.setPlain ("trim", -6.0f);
    const auto audio = read (p.renderPattern (steps, 0));
    ASSERT_EQ (audio.getNumSamples(), 4 * samplesPerBeat);

    // The same steps on a fresh player, two passes from the start.
    Shuffler reference;
    reference.prepare (48000.0);
    // The same step-to-slice order as install returns, written over the whole table although only
    // the first `steps` entries play.
    for (int i = 0; i < Shuffler::maxSteps; ++i)
        reference.stepSlice[(size_t) i] = i;
    reference.steps = (int) steps.size();
    juce::AudioBuffer<float> twice (2, 8 * samplesPerBeat);
    twice.clear();
    const auto map = p.sliceMapCopy();
    // From beat 0 at 2 beats a second, 120 BPM, for twice the pattern's length.
    reference.render (twice, 0, twice.getNumSamples(), 0.0, 2.0 / 48000.0, *p.loopCopy(), *map);

    const auto gain = juce::Decibels::decibelsToGain (-6.0f);
    float loudest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // Skips the first 96000 samples. The second pass begins with whatever the first left
            // ringing, as a loop going round would.
            const auto expected = twice.getSample (ch, 4 * samplesPerBeat + i) * gain;
            // Leaves room for 24-bit rounding, whose step is about 1.2e-7.
            ASSERT_NEAR (audio.getSample (ch, i), expected, 1.0e-6) << "channel " << ch << " sample " << i;
            loudest = std::max (loudest, std::abs (expected));
        }
    // Two silent buffers would match as well, so the reference must be audible.
    EXPECT_GT (loudest, 0.1f);
}

TEST_F (OfflineRender, EqualInputsGiveEqualFilesUnderTheirOwnNames)
{
    VantorikProcessor p (false);
    const auto steps = install (p, 4);
    p.setPlain ("fillevery", 1.0f);
    // Drive on, so the kept pass also lines up past the drive's delay.
    p.setPlain ("chaos", 95.0f);
    // Makes sure that this CHAOS really switches the drive on, or its delay would go untested.
    ASSERT_GT (p.driveAmount(), 0.0f);

    const auto first = p.renderPattern (steps, 3);
    // The first file is still there, so this one gets (2) and does not replace it.
    const auto second = p.renderPattern (steps, 3);
    EXPECT_EQ (first.getFileName(), "Beat 120 BPM roll 3 with fills.wav");
    EXPECT_EQ (second.getFileName(), "Beat 120 BPM roll 3 with fills(2).wav");
    juce::MemoryBlock a, b;
    ASSERT_TRUE (first.loadFileAsData (a));
    ASSERT_TRUE (second.loadFileAsData (b));
    // No fills are saved here, so the render plans its own, and equal bytes mean that it draws
    // them the same way both times.
    EXPECT_EQ (a, b);
    EXPECT_EQ (read (first).getNumSamples(), 4 * samplesPerBeat);
}

TEST_F (OfflineRender, SavedFillsPlayInTheirBars)
{
    VantorikProcessor p (false);
    const auto steps = install (p, 4);
    p.setPlain ("fillevery", 1.0f);
    // Without sends no fill rings on into the next bar.
    p.setPlain ("reverb", 0.0f);
    p.setPlain ("delay", 0.0f);

    // Renders three saved fills with one of them swapped for a very different one; -1 leaves all
    // three as they are.
    const auto renderWith = [&] (int changed)
    {
        auto e = entry (steps, 9, 3);
        if (changed >= 0)
            e.fills[(size_t) changed] = { 1.0f, 12.0f, 77u };
        // Replaces the whole pile, so no entry of an earlier render with id 9 is left to be found.
        p.pile = { e };
        return read (p.renderPattern (steps, 9));
    };
    const auto base = renderWith (-1);
    ASSERT_EQ (base.getNumSamples(), 12 * samplesPerBeat);

    // The kept run is bars 3, 4 and 5, which replay saved fills 0, 1 and 2.
    for (int fill = 0; fill < 3; ++fill)
    {
        const auto changed = renderWith (fill);
        for (int bar = 0; bar < 3; ++bar)
        {
            // The last beat of each bar holds its fill; the first beat is
            // left out, as the fill before it may still ring there.
            const auto from = (bar * 4 + 1) * samplesPerBeat, to = (bar * 4 + 4) * samplesPerBeat;
            // With fill 1 changed, bars 0 and 2 must match the base to the sample, and bar 1,
            // compared from sample 120000 to 192000, must differ.
            EXPECT_EQ (sameAudio (base, changed, from, to), bar != fill) << "fill " << fill << " bar " << bar;
        }
    }
}

TEST_F (OfflineRender, NameRoundsTheTempoHalfToEven)
{
    // Both halves go to the even neighbour, 127.5 to 128 and 126.5 to 126; rounding halves up
    // would name the second 127.
    for (const auto& [tempo, text] : std::vector<std::pair<double, const char*>> {
             { 127.5, "Beat 128 BPM roll 1.wav" }, { 126.5, "Beat 126 BPM roll 1.wav" }, { 99.4, "Beat 99 BPM roll 1.wav" } })
    {
        VantorikProcessor p (false);
        const auto steps = install (p, 2);
        // Set by hand, as no host plays here to supply a tempo.
        p.renderTempo = tempo;
        const auto file = p.renderPattern (steps, 1);
        EXPECT_EQ (file.getFileName(), text);
        // tempo / 60 / 48000 is beats per sample, so 2 beats at 127.5 BPM are 45176 samples. The
        // exact tempo counts for the length, not the rounded one in the name.
        EXPECT_EQ (read (file).getNumSamples(), (int) std::lround (2.0 / (tempo / 60.0 / 48000.0)));
        ASSERT_TRUE (file.deleteFile());
    }
}

TEST_F (OfflineRender, AFillCycleTooLongForADragFallsBackToOnePass)
{
    VantorikProcessor p (false);
    const auto steps = install (p, 4);
    p.setPlain ("fillevery", 4.0f); // every 8 bars
    p.pile.push_back (entry (steps, 2, 8));
    // 8 fills of 32 beats at 119 BPM would be over two minutes.
    p.renderTempo = 119.0;
    const auto file = p.renderPattern (steps, 2);
    // One pass of 4 beats, 96807 samples at this tempo.
    EXPECT_EQ (read (file).getNumSamples(), (int) std::lround (4.0 / (119.0 / 60.0 / 48000.0)));
}

TEST_F (OfflineRender, NothingIsWrittenWithoutAMatchingPattern)
{
    VantorikProcessor p (false);
    // No loop is installed yet, so there is nothing to render from.
    EXPECT_EQ (p.renderPattern ({ 0, 1, 2, 3 }, 7), juce::File());
    const auto steps = install (p, 4);
    // Three steps do not fit a map of 16 slices.
    EXPECT_EQ (p.renderPattern ({ 0, 1, 2 }, 7), juce::File());
    // A refused render does not even create the folder.
    EXPECT_FALSE (VantorikProcessor::captureFolderForTests.getSiblingFile ("VANTORIK Renders").exists());
    // The drag is logged although no file came of it.
    EXPECT_TRUE (Log::fileForTests.loadFileAsString().contains ("Move: DRAG WAV: bone 7"));
}
