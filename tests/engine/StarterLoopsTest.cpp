/*
 * Checks starter loops on both routes: sound files in the folder are loaded by index, while a
 * synthesised kit stands in when there are no files or the chosen one fails to load. The fixture
 * points a static folder setting at a temporary folder, and a test that wants files writes them
 * there before it asks for loops. The KitSynth tests go one level lower: they render single drums
 * into a buffer with a seeded generator and compare the samples with bar lengths, formulas or
 * fixed draws. Exact comparisons are possible because the noise depends on nothing but the seed.
 */
#include "support/AudioCompare.h"
#include "LoopFileWriting.h"
#include "engine/StarterLoops.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace loop_files;

namespace
{
class StarterLoopsTest : public ::testing::Test
{
protected:
    // The folder is a static, so it has to be set before the test body makes its first
    // StarterLoops call.
    void SetUp() override { StarterLoops::folderForTests = temp.folder(); }
    // The static outlives the fixture; without this reset, later tests in the same process would
    // still look in this test's folder.
    void TearDown() override { StarterLoops::folderForTests = juce::File(); }

    testing_support::TempFolder temp { "starters" };
};


// Length of one sixteenth note: a beat lasts 60 / tempo seconds and holds four of them. At 96 BPM
// that is 0.15625 s, or 7500 samples at 48 kHz.
double sixteenthSeconds (int kit)
{
    return 60.0 / KitSynth::defs[(size_t) kit].tempo * 0.25;
}

// First and last sample index that is not zero in channel 0, or -1.
std::pair<int, int> soundingSpan (const juce::AudioBuffer<float>& buffer)
{
    int first = -1, last = -1;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f)
        {
            if (first < 0)
                first = i;
            // Moves on with each non-zero sample, so zeros inside the sound do not end the span,
            // and silence leaves both ends at -1.
            last = i;
        }
    return { first, last };
}
} // namespace

TEST_F (StarterLoopsTest, WithoutFilesTheSixKitsAreTheStarters)
{
    (void) temp.file ("readme.txt").replaceWithText ("not a sound");
    // The text file must not count as a starter; if it did, the list would switch from the six
    // kits to files.
    EXPECT_EQ (StarterLoops::count(), 6);
    EXPECT_EQ (StarterLoops::fileName (0), "");
    EXPECT_EQ (StarterLoops::fileName (-1), "");

    struct Kit
    {
        const char* name;
        const char* genre;
        int length;
    };
    // Each length is one bar of four beats at 48 kHz, rounded to a whole sample: 96 BPM gives 4 *
    // 60 / 96 = 2.5 s, or 120000 samples.
    const Kit kits[] = { { "Dusty Funk Break", "Breaks", 120000 }, { "Boom Bap Kit", "Hip-hop", 128000 },
                         { "Techno Rumble", "Techno", 90000 },     { "Jungle Roller", "DnB", 66977 },
                         { "Trap Hat Run", "Trap", 82286 },        { "Garage Shuffle", "UKG", 87273 } };
    // Every kit has to peak at the same level, about 0.834 * 0.75 = 0.625, whatever its pattern.
    const float loudest = std::tanh (1.2f) * 0.75f;
    for (int k = 0; k < 6; ++k)
    {
        const auto loop = StarterLoops::make (k);
        ASSERT_NE (loop, nullptr);
        EXPECT_EQ (loop->name, kits[k].name);
        EXPECT_EQ (loop->category, kits[k].genre);
        EXPECT_EQ (loop->starterIndex, k);
        EXPECT_TRUE (loop->path.isEmpty());
        EXPECT_EQ (loop->sampleRate, 48000.0);
        // A kit reports no tempo of its own; the length in beats is what ties the audio to musical
        // time.
        EXPECT_EQ (loop->tempo, 0.0);
        EXPECT_EQ (loop->beats, 4);
        EXPECT_EQ (loop->beatsOrig, 4);
        EXPECT_EQ (loop->audio.getNumChannels(), 2);
        EXPECT_EQ (loop->audio.getNumSamples(), kits[k].length) << k;
        EXPECT_EQ (KitSynth::barLength (k), kits[k].length) << k;
        // Panned drums can make either channel the louder one, so the peak is taken over both.
        const float peak = std::max (loop->audio.getMagnitude (0, 0, kits[k].length), loop->audio.getMagnitude (1, 0, kits[k].length));
        EXPECT_NEAR (peak, loudest, 1.0e-6f) << k;
        EXPECT_NE (loop->audio.getSample (0, 0), 0.0f) << k; // every kit starts with a kick
        EXPECT_EQ (loop->peaks.size(), 8192u);
        EXPECT_EQ (loop->fullPeaks.size(), 16384u);
        ASSERT_FALSE (loop->hits.empty());
        EXPECT_EQ (loop->hits.front(), 0);
        EXPECT_EQ (loop->regionEnd, kits[k].length);
    }
}

// Indices count round the six kits in both directions: 7 gives 1, 9 gives 3, -1 gives 5 and -3
// gives 3. The bit comparisons also show that a kit's noise restarts from its seed on each call,
// as a generator carried over would change the second render.
TEST_F (StarterLoopsTest, IndicesWrapAndTheSameIndexGivesTheSameSamples)
{
    const auto last = StarterLoops::make (-1);
    EXPECT_EQ (last->name, "Garage Shuffle");
    EXPECT_EQ (last->starterIndex, 5);
    const auto seventh = StarterLoops::make (7);
    EXPECT_EQ (seventh->name, "Boom Bap Kit");
    EXPECT_EQ (seventh->starterIndex, 1);

    const auto a = StarterLoops::make (3);
    EXPECT_TRUE (testing_support::sameBits (a->audio, StarterLoops::make (3)->audio));
    EXPECT_TRUE (testing_support::sameBits (a->audio, StarterLoops::make (9)->audio));
    EXPECT_TRUE (testing_support::sameBits (a->audio, StarterLoops::make (-3)->audio));
    EXPECT_EQ (StarterLoops::make (-3)->starterIndex, 3);
    // The smallest int has no positive counterpart, so wrapping must not negate it. Its remainder
    // by 6 is -2, since % takes the sign of the dividend, and adding 6 gives index 4.
    EXPECT_EQ (StarterLoops::make (std::numeric_limits<int>::min())->starterIndex,
               ((std::numeric_limits<int>::min() % 6) + 6) % 6);
}

// A start is the position in sixteenths times the sixteenth's length in samples, rounded to the
// nearest sample. Kit 1 has 8000 samples per sixteenth, so 7.18 gives 57440. Kit 3 has about
// 4186.06, so 15 gives about 62790.9 and rounds up to 62791.
TEST (KitSynth, HitsStartWhereTheirSixteenthsFall)
{
    const struct
    {
        int kit;
        Drum drum;
        double position;
        int start;
    } checkpoints[] = { { 0, Drum::kick, 3.12, 23400 }, { 1, Drum::kick, 7.18, 57440 }, { 4, Drum::hat, 12.25, 63000 },
                        { 0, Drum::openHat, 14, 105000 }, { 3, Drum::hat, 15, 62791 } };
    for (const auto& c : checkpoints)
    {
        EXPECT_EQ (KitSynth::hitStart (c.kit, c.position), c.start) << c.kit << " " << c.position;
        // Ties the checkpoint to a hit the pattern really holds. Positions are compared exactly,
        // so changing one in a pattern means changing it here too.
        bool listed = false;
        for (const auto& hit : KitSynth::pattern (c.kit))
            listed = listed || (hit.drum == c.drum && hit.position == c.position);
        EXPECT_TRUE (listed) << c.kit << " " << c.position;
    }
    for (int k = 0; k < 6; ++k)
    {
        const auto hits = KitSynth::pattern (k);
        ASSERT_FALSE (hits.empty());
        // The opening kick at position 0 is what makes a kit's first sample non-zero and its first
        // detected hit 0.
        EXPECT_EQ (hits.front().drum, Drum::kick);
        EXPECT_EQ (hits.front().position, 0.0);
    }
}

TEST (KitSynth, HitsNearTheBarEndAreCutThere)
{
    struct Case
    {
        int kit;
        Drum drum;
        double position;
        // The rendered count is what is left of the bar after the start: 120000 - 105000 = 15000
        // for kit 0, and 66977 - 62791 = 4186 for kit 3.
        int start, rendered;
    };
    const Case cases[] = { { 0, Drum::openHat, 14, 105000, 15000 }, { 3, Drum::hat, 15, 62791, 4186 } };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> bar (2, KitSynth::barLength (c.kit));
        bar.clear();
        auto rng = Rng::forKit (c.kit);
        // addDrum takes its start in seconds, so the position in sixteenths is converted first.
        KitSynth::addDrum (bar, c.drum, c.position * sixteenthSeconds (c.kit), 0.6f, 0.6f, rng);
        const auto [first, last] = soundingSpan (bar);
        EXPECT_EQ (first, c.start);
        EXPECT_EQ (last - first + 1, c.rendered);
        // The bar's last sample still sounds, so it was the end of the buffer that stopped the
        // drum and not its own decay.
        EXPECT_EQ (last, bar.getNumSamples() - 1);
    }

    // Past the end: nothing, and no noise drawn.
    juce::AudioBuffer<float> bar (2, 1000);
    bar.clear();
    auto rng = Rng::forKit (0);
    // 1000 / 48000 s falls on sample 1000, the first index after the buffer's 0 to 999.
    KitSynth::addDrum (bar, Drum::hat, 1000 / 48000.0, 1.0f, 0.5f, rng);
    EXPECT_EQ (soundingSpan (bar).first, -1);
    // Matches a fresh generator's first value, which shows that the skipped hit left the caller's
    // generator where it was.
    EXPECT_EQ (rng.next(), Rng::forKit (0).next());
}

TEST (KitSynth, NoiseIsTheSeededXorshift)
{
    // Reference values worked out by hand from the xorshift (13, 17, 5).
    auto kit0 = Rng::forKit (0);
    EXPECT_EQ (kit0.next(), -0.6462687253952026f);
    EXPECT_EQ (kit0.next(), -0.6531612873077393f);
    EXPECT_EQ (kit0.next(), 0.7103599309921265f);
    EXPECT_EQ (Rng::forKit (5).next(), -0.924518346786499f);
    // An xorshift state of 0 would yield 0 for ever, so seed 0 has to act as seed 1.
    Rng zero (0), one (1);
    EXPECT_EQ (zero.next(), one.next());
}

TEST (KitSynth, RimFollowsItsFormulaAndPansKeepPower)
{
    // The rim uses no noise, so its samples follow from the formula alone.
    juce::AudioBuffer<float> rim (2, 6000);
    rim.clear();
    Rng rng (1);
    KitSynth::addDrum (rim, Drum::rim, 0.0, 0.5f, KitSynth::centred, rng);
    // 5759 is the rim's last sample, as 0.12 s at 48 kHz makes 5760 samples.
    for (int n : { 0, 1, 100, 1000, 5759 })
    {
        const double t = n / 48000.0;
        // The phase is advanced before it is used, hence n + 1: sample 0 is already one step into
        // the sine and not zero.
        const double phase = (n + 1) * 2.0 * 3.141592653589793 * 1750.0 / 48000.0;
        // One of the factors 0.5 is the level passed to addDrum. 0.70710677 is the square root of
        // 0.5, the gain of each channel at the centre, so the two powers add up to 1.
        const double expected = 0.5 * (std::sin (phase) + 0.6 * std::sin (0.47 * phase)) * std::exp (-t / 0.018) * 0.5 * 0.70710677;
        EXPECT_NEAR (rim.getSample (0, n), expected, 1.0e-5) << n;
        EXPECT_EQ (rim.getSample (1, n), rim.getSample (0, n));
    }
    EXPECT_EQ (rim.getSample (0, 5760), 0.0f); // 0.12 s and no longer
    EXPECT_EQ (rng.next(), Rng (1).next());    // and no noise drawn

    juce::AudioBuffer<float> hat (2, 6000);
    hat.clear();
    KitSynth::addDrum (hat, Drum::hat, 0.0, 1.0f, 0.64f, rng);
    for (int n = 0; n < 5760; n += 97)
    {
        // The left sample is divided by this one, so zeros in the noise are skipped.
        if (hat.getSample (1, n) != 0.0f)
        {
            // Both channels carry the same noise, so it cancels and leaves the pan gains. A pan of
            // 0.64 gives the right channel sqrt (0.64) = 0.8 and the left sqrt (0.36) = 0.6, a
            // ratio of 0.75.
            EXPECT_NEAR (hat.getSample (0, n) / hat.getSample (1, n), std::sqrt (0.36 / 0.64), 1.0e-5) << n;
        }
    }
}

TEST (StarterLoops, CleanNames)
{
    // Digits must come before "bpm" for a tempo to be removed, so "bpm 90 loop" stays whole. With
    // two tempos only the later one goes, and the spaces or separators around the gap are tidied.
    const std::pair<const char*, const char*> cases[] = {
        { "Funky Drums 96 BPM", "Funky Drums" }, { "Breakbeat Drums 120bpm Take 2", "Breakbeat Drums Take 2" },
        { "96 BPM Break", "Break" },              { "bpm 90 loop", "bpm 90 loop" },
        { "Shaker", "Shaker" },                   { "  Shaker  ", "Shaker" },
        { "Loop_120-bpm", "Loop" },               { "Groove 90 bpm 100 BPM end", "Groove 90 bpm end" },
    };
    for (const auto& [name, clean] : cases)
        EXPECT_EQ (StarterLoops::cleanName (name), clean) << name;
}

// Names with both words come first here, then those with one, then the rest. Within a group case
// is ignored and numbers compare by value, so 2 precedes 10.
TEST_F (StarterLoopsTest, DrumAndBreakFilesComeFirst)
{
    // Empty files will do, because listing goes by name and does not need readable audio.
    for (const char* name : { "Shaker.wav", "Amen Break.wav", "breakbeat drums 10.wav", "Breakbeat Drums 2.wav", "Funk Drum.wav" })
        ASSERT_TRUE (temp.file (name).replaceWithText ({}));
    juce::StringArray names;
    for (const auto& file : StarterLoops::files())
        names.add (file.getFileName());
    EXPECT_EQ (names.joinIntoString ("|"), "Breakbeat Drums 2.wav|breakbeat drums 10.wav|Amen Break.wav|Funk Drum.wav|Shaker.wav");
}

TEST_F (StarterLoopsTest, StarterFilesAreLoadedByWrappedIndex)
{
    // One bar of kit 2 is 90000 samples, or 1.875 s, which is exactly four beats at the 128 BPM in
    // the file name.
    const auto techno = KitSynth::render (2);
    ASSERT_TRUE (writeWav (temp.file ("Funk Drum 128 BPM.wav"), 48000.0, 2, techno.getNumSamples(),
                           [&techno] (int ch, int i) { return techno.getSample (ch, i); }));
    ASSERT_TRUE (writeWav (temp.file ("Shaker.wav"), 48000.0, 1, 48000,
                           [] (int, int i) { return (float) (0.3 * std::sin (i * 0.0576)); }));
    ASSERT_TRUE (writeClicks (temp.file ("Amen Break.wav"), 0.5));

    EXPECT_EQ (StarterLoops::count(), 3);
    EXPECT_EQ (StarterLoops::fileName (-1), "Shaker.wav");

    // The order is Amen Break, Funk Drum, Shaker, so index 4 wraps to 4 - 3 = 1.
    const auto second = StarterLoops::make (4);
    EXPECT_EQ (second->path, temp.file ("Funk Drum 128 BPM.wav").getFullPathName());
    EXPECT_EQ (second->starterIndex, 1);
    EXPECT_EQ (second->name, "Funk Drum");
    // The category follows the analysis of the loaded sound.
    EXPECT_EQ (second->category, second->detectKind().kind == LoopKind::percussion ? "Percussion" : "Drums");
    EXPECT_EQ (second->beats, 4); // 128 BPM: one bar of four

    const auto last = StarterLoops::make (-1);
    EXPECT_EQ (last->path, temp.file ("Shaker.wav").getFullPathName());
    EXPECT_EQ (last->starterIndex, 2);
    EXPECT_EQ (last->name, "Shaker");
    EXPECT_EQ (last->category, "Percussion"); // a tone without a kick
}

TEST_F (StarterLoopsTest, AStarterFileThatFailsGivesAKit)
{
    for (int i = 0; i < 10; ++i)
    {
        const auto file = temp.file ("Loop " + juce::String (i) + ".wav");
        // File 8 has the right extension but no audio, so it is listed and counted and fails only
        // when loaded.
        if (i == 8)
            ASSERT_TRUE (file.replaceWithText ("not a sound at all"));
        else
            ASSERT_TRUE (writeClicks (file, 0.2));
    }
    ASSERT_EQ (StarterLoops::count(), 10);
    const auto broken = StarterLoops::make (8);
    // The index wraps twice, first by the ten files and then by the six kits: file 8 fails, and 8
    // - 6 = 2 picks the kit. starterIndex then names the kit, not the file.
    EXPECT_EQ (broken->name, "Techno Rumble");
    EXPECT_EQ (broken->starterIndex, 2);
    EXPECT_TRUE (broken->path.isEmpty());
    EXPECT_TRUE (testing_support::sameBits (broken->audio, StarterLoops::make (-2)->audio)); // -2 names file 8 too
    EXPECT_EQ (StarterLoops::make (-8)->path, temp.file ("Loop 2.wav").getFullPathName());
    // Shows that the file wrap comes first: 18 becomes file 8 and then kit 2, while wrapping 18 by
    // six directly would give kit 0.
    EXPECT_EQ (StarterLoops::make (18)->name, "Techno Rumble");
}
