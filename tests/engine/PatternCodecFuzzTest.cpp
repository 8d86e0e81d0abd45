/*
 * Feeds broken pattern texts to the decoder and checks that it either refuses them without a
 * change or leaves only values in range. Rounds alternate between random pieces behind a valid
 * slice count and real encoded patterns that have been damaged. Each round starts from a straight
 * player, so a refused text can be told from an applied one by comparing tables. All randomness
 * comes from a single generator, so the printed seed repeats the whole run.
 */
#include "engine/PatternCodec.h"
#include "tests/engine/PatternTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace
{
// The run's seed: VANTORIK_FUZZ_SEED when set, else a fresh one, printed so a
// failing run can be repeated.
unsigned fuzzSeed()
{
    // Read as decimal; a value without leading digits gives seed 0.
    if (const char* given = std::getenv ("VANTORIK_FUZZ_SEED"))
        return (unsigned) std::strtoul (given, nullptr, 10);
    return std::random_device {}();
}

// Joins up to 199 pieces, weighted towards separators and numbers at or just past the limits, such
// as 255 and 256. About one piece in eight is a random byte from 1 to 127 instead.
std::string randomText (std::mt19937& random)
{
    static const std::string pieces[] = { "|", ",", ":", "-", "+", " ", "0", "1", "7", "15", "16", "255", "256",
                                          "-1", "4194305", "99999999999", "-2147483648", "x", "\t", "\xC3\xA9" };
    std::string text;
    const int length = (int) (random() % 200);
    for (int i = 0; i < length; ++i)
    {
        if (random() % 8 == 0)
            text += (char) (1 + random() % 127); // any ASCII but the terminator
        else
            text += pieces[random() % std::size (pieces)];
    }
    return text;
}

// Damages a valid line: bytes changed, dropped or doubled.
std::string damaged (std::string text, std::mt19937& random)
{
    // Makes one to six edits. Erasing can empty the text, and the loop must then stop, because
    // taking a remainder by size 0 is undefined.
    for (int edits = 1 + (int) (random() % 6); edits > 0 && ! text.empty(); --edits)
    {
        const auto at = random() % text.size();
        switch (random() % 3)
        {
            // The literal holds eight characters, matching the % 8.
            case 0: text[at] = "|,:-09x "[random() % 8]; break;
            case 1: text.erase (at, 1 + random() % 5); break;
            default: text.insert (at, text.substr (at, 1 + random() % 8)); break;
        }
    }
    return text;
}

// Looks at the full tables, not just the steps in use, since a text can also name entries past the
// slice count.
void expectWithinRanges (const PatternTables& t, int sliceCount, const std::string& text)
{
    for (int i = 0; i < Shuffler::maxSteps; ++i)
    {
        const auto k = (size_t) i;
        const bool fromText = i < sliceCount;
        // A step within the count may play a slice below the count. Steps past it must still hold
        // their own index, as the text may not set them.
        const bool sliceOk = t.slice[k] == i || (fromText && t.slice[k] >= 0 && t.slice[k] < sliceCount);
        // The never and always masks have nine bits each and may not share one; a word has 22
        // bits.
        const bool ok = sliceOk && t.pitch[k] >= -12 && t.pitch[k] <= 12 && t.db[k] >= -24 && t.db[k] <= 12
                        && (t.never[k] & ~0x1FF) == 0 && (t.always[k] & ~0x1FF) == 0 && (t.always[k] & t.never[k]) == 0
                        && t.word[k] >= 0 && t.word[k] <= 0x3FFFFF && (t.locked[k] == 0 || t.locked[k] == 1)
                        && (t.skipped[k] == 0 || t.skipped[k] == 1);
        ASSERT_TRUE (ok) << "entry " << i << " out of range after restoring \"" << text << "\" for " << sliceCount
                         << " slices";
    }
}
} // namespace

TEST (PatternCodecFuzz, AnyTextRestoresOnlyValuesInRange)
{
    const unsigned seed = fuzzSeed();
    std::printf ("PatternCodecFuzz seed %u (VANTORIK_FUZZ_SEED=%u repeats it)\n", seed, seed);
    // Adds the seed to each failure message below.
    SCOPED_TRACE (testing::Message() << "VANTORIK_FUZZ_SEED=" << seed);
    std::mt19937 random (seed);

    for (int round = 0; round < 3000; ++round)
    {
        const int sliceCount = 1 + (int) (random() % Shuffler::maxSteps);
        std::string text;
        if (round % 2 == 0)
        {
            // Mostly broken lines that still claim the right slice count, so
            // that every field is read.
            text = std::to_string (sliceCount) + "|" + randomText (random);
        }
        else
        {
            Shuffler source;
            // Sets slices, words, pitches and never masks within their ranges; the other tables
            // stay straight. Pitch is 0 to 24 less 12, so -12 to 12.
            auto tables = PatternTables::straight (sliceCount);
            for (size_t i = 0; i < (size_t) sliceCount; ++i)
            {
                tables.slice[i] = (int) (random() % (unsigned) sliceCount);
                tables.word[i] = (int) (random() % 0x400000);
                tables.pitch[i] = (int) (random() % 25) - 12;
                tables.never[i] = (int) (random() % 0x200);
            }
            tables.writeTo (source);
            text = damaged (PatternCodec::encode (source).toStdString(), random);
        }

        Shuffler shuffler;
        PatternTables::straight (sliceCount).writeTo (shuffler);
        const bool applied = PatternCodec::restore (juce::String::fromUTF8 (text.data(), (int) text.size()),
                                                    sliceCount, shuffler);
        const auto after = PatternTables::of (shuffler);
        if (! applied)
        {
            // Refusal must be complete: a text that is turned down after some fields were written
            // would fail here.
            ASSERT_TRUE (after == PatternTables::straight (sliceCount)) << "a refused text changed the tables: " << text;
        }
        expectWithinRanges (after, sliceCount, text);
        // An ASSERT inside the helper leaves only the helper, so the test has to stop itself at
        // the first bad round.
        if (HasFatalFailure())
            return;
    }
}
