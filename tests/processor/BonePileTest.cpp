#include "processor/BonePileText.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>

namespace
{
// A processor whose live player holds a pattern of `steps` steps; a "roll"
// writes a given pattern and bumps the serial as the real dice do.
class Pile : public ::testing::Test
{
protected:
    VantorikProcessor p { false };

    void setSteps (int count)
    {
        p.shuffler.steps = count;
        p.pileSerial = p.shuffler.patternSerial.load();
    }

    void write (const std::vector<int>& codes)
    {
        for (size_t k = 0; k < codes.size(); ++k)
        {
            p.shuffler.stepSlice[k] = codes[k] & 0x1FF;
            p.shuffler.stepFx[k] = codes[k] >> 9;
        }
    }

    void roll (const std::vector<int>& codes)
    {
        write (codes);
        ++p.shuffler.patternSerial;
        p.updatePile();
    }

    // Distinct four-step patterns by number.
    static std::vector<int> pattern (int n) { return { n & 3, (n >> 2) & 3, (n >> 4) & 3, n >> 6 }; }

    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto& e : p.pile)
            out.push_back (e.id);
        return out;
    }

    void hear (float amount, int serial)
    {
        const auto w = p.heardFillFifo.write (1);
        w.forEach ([&] (int slot) { p.heardFills[(size_t) slot] = { { amount, 0.0f, 7u }, serial }; });
    }
};

std::vector<int> range (int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back (i);
    return out;
}
} // namespace

TEST_F (Pile, KeepsTheNewestTwentyFourAndSparesStarredOnes)
{
    setSteps (4);
    for (int n = 0; n < 25; ++n)
        roll (pattern (n));
    EXPECT_EQ (ids(), range (2, 25));
    EXPECT_EQ (p.currentPileId, 25);

    // Ten starred among 24: the oldest unstarred goes, starred ones stay.
    for (int i = 0; i < 10; ++i)
        p.pile[(size_t) (2 * i)].starred = true; // ids 2, 4, ..., 20
    roll (pattern (25));
    auto kept = ids();
    EXPECT_EQ (kept.size(), 24u);
    EXPECT_EQ (std::count (kept.begin(), kept.end(), 3), 0);
    EXPECT_EQ (kept.front(), 2);
    EXPECT_EQ (kept.back(), 26);
}

TEST_F (Pile, AFullStarredPileDropsTheNewPattern)
{
    setSteps (4);
    for (int n = 0; n < 24; ++n)
        roll (pattern (n));
    for (auto& e : p.pile)
        e.starred = true;
    const int version = p.pileVersion;
    roll (pattern (40));
    EXPECT_EQ (ids(), range (1, 24));
    EXPECT_EQ (p.currentPileId, 25); // names no entry: fills heard now are not noted
    EXPECT_GT (p.pileVersion, version);

    hear (0.5f, p.pileSerial);
    p.noteFills();
    for (const auto& e : p.pile)
        EXPECT_TRUE (e.fills.empty());
}

TEST_F (Pile, ARepeatedPatternMakesItsEntryCurrent)
{
    setSteps (4);
    roll (pattern (1));
    roll (pattern (2));
    roll (pattern (1));
    EXPECT_EQ (ids(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ (p.currentPileId, 1);
    EXPECT_EQ (p.nextPileId, 2);
    EXPECT_TRUE (p.isCurrentPattern (0));
    EXPECT_FALSE (p.isCurrentPattern (1));
    EXPECT_FALSE (p.isCurrentPattern (2));
    EXPECT_FALSE (p.isCurrentPattern (-1));

    // A roll with no steps is seen but takes nothing.
    p.shuffler.steps = 0;
    ++p.shuffler.patternSerial;
    p.updatePile();
    EXPECT_EQ (p.pile.size(), 2u);
}

TEST_F (Pile, EditsFollowThePlayingEntryUnlessTheyMatchAnother)
{
    setSteps (4);
    roll ({ 0, 1, 2, 3 });
    hear (0.25f, p.pileSerial);
    p.noteFills();
    roll ({ 3, 2, 1, 0 });

    // An edit without a roll reaches the current entry on the next tick; its
    // fills stay.
    p.currentPileId = 1;
    write ({ 0, 1, 2, 3 | (5 << 9) });
    p.updatePile();
    EXPECT_EQ (p.pile[0].steps, (std::vector<int> { 0, 1, 2, 3 | (5 << 9) }));
    ASSERT_EQ (p.pile[0].fills.size(), 1u);
    EXPECT_EQ (p.pile[0].fills[0].amount, 0.25f);

    // Edited into the steps of the other entry: that one becomes current and
    // neither changes.
    write ({ 3, 2, 1, 0 });
    p.keepPileEdits();
    EXPECT_EQ (p.currentPileId, 2);
    EXPECT_EQ (p.pile[0].steps, (std::vector<int> { 0, 1, 2, 3 | (5 << 9) }));
    EXPECT_EQ (p.pile[1].steps, (std::vector<int> { 3, 2, 1, 0 }));
}

TEST_F (Pile, NotesHeardFillsOnlyForThePatternTakenLast)
{
    setSteps (4);
    roll (pattern (1));
    hear (0.1f, p.pileSerial - 1); // planned over the pattern before
    for (int i = 0; i < 9; ++i)
        hear (0.2f + 0.05f * (float) i, p.pileSerial);
    p.noteFills();
    ASSERT_EQ (p.pile[0].fills.size(), 8u);
    EXPECT_FLOAT_EQ (p.pile[0].fills[0].amount, 0.2f);
    EXPECT_EQ (p.heardFillFifo.getNumReady(), 0);
}

TEST (PileText, WritesStarredEntriesWithTheirFillsInAnyLocale)
{
    struct Comma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
        char do_thousands_sep() const override { return '.'; }
    };
    const auto before = std::locale::global (std::locale (std::locale::classic(), new Comma));

    std::vector<VantorikProcessor::PileEntry> pile (3);
    pile[0] = { { 5, 1538, 2 }, true, 3, { { 0.8125f, -7.0f, 123456789u } } };
    pile[1] = { { 1, 1, 1 }, false, 4, {} };
    pile[2] = { { 0, 1, 2 }, true, 7, {} };
    const auto text = PileText::write (pile);
    const auto back = PileText::read (text, 3);
    std::locale::global (before);

    EXPECT_EQ (text, "3:5,1538,2|0.8125/-7.00/123456789;7:0,1,2");
    EXPECT_EQ (PileText::write ({ pile[1] }), "");

    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].id, 3);
    EXPECT_TRUE (back[0].starred);
    EXPECT_EQ (back[0].steps, (std::vector<int> { 2, 1538, 2 })); // slice 5 clamps to the last of 3
    ASSERT_EQ (back[0].fills.size(), 1u);
    EXPECT_EQ (back[0].fills[0].amount, 0.8125f);
    EXPECT_EQ (back[0].fills[0].pitch, -7.0f);
    EXPECT_EQ (back[0].fills[0].seed, 123456789u);
    EXPECT_EQ (back[1].steps, pile[2].steps);
}

TEST (PileText, ReadsForgivingly)
{
    // The legacy form moves bits 16-21 to 9-14; slices clamp to the pattern.
    auto legacy = PileText::read ("old:1:65539", 1);
    ASSERT_EQ (legacy.size(), 1u);
    EXPECT_EQ (legacy[0].id, 1);
    EXPECT_EQ (legacy[0].steps, (std::vector<int> { 1 << 9 }));

    // Another step count is skipped; a two-part fill is skipped; ninth fill
    // ignored; numbers out of range clamp; garbage reads as 0.
    juce::String nine;
    for (int i = 0; i < 9; ++i)
        nine << "|0.5/1/" << i;
    const auto many = PileText::read ("2:1,2;4:1,2,3|0.5/3|7/-99/4294967301" + nine + ";x:y,9,-3", 3);
    ASSERT_EQ (many.size(), 2u);
    EXPECT_EQ (many[0].id, 4);
    EXPECT_EQ (many[0].steps, (std::vector<int> { 1, 2, 2 }));
    ASSERT_EQ (many[0].fills.size(), 8u);
    EXPECT_EQ (many[0].fills[0].amount, 1.0f);
    EXPECT_EQ (many[0].fills[0].pitch, -24.0f);
    EXPECT_EQ (many[0].fills[0].seed, 5u); // 2^32 + 5 cut to 32 bits
    EXPECT_EQ (many[0].fills[7].seed, 6u);
    EXPECT_EQ (many[1].id, 0);
    EXPECT_EQ (many[1].steps, (std::vector<int> { 0, 2, (-3 & ~0x1FF) | 2 }));

    EXPECT_TRUE (PileText::read ("", 3).empty());
    EXPECT_TRUE (PileText::read ("old:", 3).empty());
    EXPECT_TRUE (PileText::read ("1:0;;2:1", 1).size() == 2u);
    EXPECT_EQ (PileText::readInt ("99999999999"), INT_MAX);
    EXPECT_EQ (PileText::readInt (" -99999999999x"), INT_MIN);
    EXPECT_EQ (PileText::readInt ("+12ab"), 12);
}

TEST_F (Pile, RestoresStarredEntriesAndCarriesTheirIdsOn)
{
    setSteps (2);
    const int version = p.pileVersion;
    p.restorePile ("9:0,1;2147483647:1,0;5:0");
    EXPECT_EQ (ids(), (std::vector<int> { 9, INT_MAX }));
    EXPECT_EQ (p.nextPileId, INT_MAX);
    EXPECT_EQ (p.pileVersion, version + 1);

    // The next new pattern cannot push the id past the top of int.
    roll ({ 1, 1 });
    EXPECT_EQ (p.pile.back().id, INT_MAX);
    EXPECT_FALSE (p.pile.back().starred);

    p.restorePile ("");
    EXPECT_EQ (p.pileVersion, version + 3);
}
