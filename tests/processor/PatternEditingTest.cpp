/*
 * Drives the processor's pattern editing calls and reads the outcome in three places: the
 * shuffler's per-step and per-slice tables, the change counter and the move log. Toggles and slice
 * effect rules write their log line at once. Drags, volume, pitch and rolls are filed in
 * pendingMoves under a key for each box or control, where a later edit replaces the earlier text,
 * and a timer tick writes them out once they have rested. Table indices and keys count from 0,
 * while the texts count from 1.
 */
#include "tests/processor/SlicingFixture.h"

// Hand edits on a 16-slice loop held under KEEP, so that step i plays slice i
// and nothing rolls unless a test asks for it.
class PatternEditing : public SlicingTest
{
protected:
    void TearDown() override
    {
        // The processor goes before the base fixture undoes its own set-up, the reverse of the
        // order in SetUp.
        owner.reset();
        SlicingTest::TearDown();
    }
    void SetUp() override
    {
        SlicingTest::SetUp();
        owner = std::make_unique<VantorikProcessor> (false);
        p = owner.get();
        // Cut and KEEP are in place before the loop is loaded. The tests below rely on 16 steps,
        // with 15 as the last valid index and 16 as the first one past the pattern, so a different
        // count stops here.
        setCut (*p, 1);
        p->setPlain ("keep", 1.0f);
        p->setLoop (makeLoop (4 * 4800, 4), {});
        ASSERT_EQ (p->shuffler.steps.load(), 16);
    }

    int locked (int i) const { return p->shuffler.stepLocked[(size_t) i].load(); }
    int skipped (int i) const { return p->shuffler.sliceSkipped[(size_t) i].load(); }
    juce::String filed (const juce::String& key) const
    {
        const auto it = p->pendingMoves.find (key);
        return it == p->pendingMoves.end() ? juce::String ("<none>") : it->second.text;
    }

    // Owns the processor; p is only a shorter way to reach it and is valid from SetUp until
    // TearDown.
    std::unique_ptr<VantorikProcessor> owner;
    VantorikProcessor* p = nullptr;
};

TEST_F (PatternEditing, LockAndMuteTogglesFollowTheBoxAndLogAtOnce)
{
    const int before = p->changeCount.load();
    p->toggleLock (2);                      // locked
    p->toggleMute (2);                      // muted: the lock goes
    EXPECT_EQ (locked (2), 0);
    EXPECT_EQ (skipped (2), 1);
    // Unmuting uses up this call, so the box ends plain and takes a second toggleLock to become
    // locked.
    p->toggleLock (2);                      // a muted box is unmuted first
    EXPECT_EQ (skipped (2), 0);
    EXPECT_EQ (locked (2), 0);
    p->toggleLock (2);                      // locked
    p->toggleLock (2);                      // unlocked
    p->toggleMute (4);                      // muted
    p->toggleMute (4);                      // unmuted, still unlocked
    EXPECT_EQ (skipped (4), 0);
    EXPECT_EQ (locked (4), 0);
    p->toggleLock (300);                    // outside the tables: logged only
    p->toggleMute (-1);
    // Each of the nine calls counts as a change, including the two outside the tables.
    EXPECT_EQ (p->changeCount.load(), before + 9);

    const auto texts = logTexts();
    const juce::StringArray expected { "Move: Step 3: locked",   "Move: Step 3: muted",    "Move: Step 3: unmuted",
                                       "Move: Step 3: locked",   "Move: Step 3: unlocked", "Move: Step 5: muted",
                                       "Move: Step 5: unmuted",  "Move: Step 301: locked", "Move: Step 0: muted" };
    // Only the tail of the log is compared, so lines written during set-up don't matter. The size
    // check keeps the index below from going negative.
    ASSERT_GE (texts.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (texts[texts.size() - expected.size() + i], expected[i]);
}

TEST_F (PatternEditing, DraggedStepsAreFiledOncePerBoxWithTheLastState)
{
    const auto lines = logLines().size();
    // The second argument asks for a lock and the third for a skip. With both set, the skip wins
    // in the tables while the text says locked.
    p->setStep (6, true, true); // a skipped box is never locked; the text follows the request
    EXPECT_EQ (skipped (6), 1);
    EXPECT_EQ (locked (6), 0);
    EXPECT_EQ (filed ("steps6"), "Step 7 dragged: locked");

    p->setStep (6, true, false);
    p->setStep (6, false, false);
    EXPECT_EQ (skipped (6), 0);
    EXPECT_EQ (locked (6), 0);
    EXPECT_EQ (filed ("steps6"), "Step 7 dragged: plain");
    EXPECT_EQ (p->pendingMoves.count ("steps6"), 1u);

    // Past the pattern: filed, nothing changes.
    const int changes = p->changeCount.load();
    p->setStep (16, true, false);
    EXPECT_EQ (filed ("steps16"), "Step 17 dragged: locked");
    EXPECT_EQ (locked (15), 0);
    // Asking for the state a box already has leaves changeCount alone, as does the step past the
    // pattern. The toggles differ here: toggleLock (300) does raise it.
    p->setStep (6, false, false); // already plain
    EXPECT_EQ (p->changeCount.load(), changes);
    EXPECT_EQ (logLines().size(), lines); // nothing logged until the lines have rested
}

TEST_F (PatternEditing, SliceVolumeAndPitchAreClampedButFiledAsAsked)
{
    // The tables hold -24 to 12 dB and -12 to 12 semitones, but the filed text keeps the number
    // asked for, so 20 is stored as 12 and reported as +20 dB.
    p->setSliceDb (3, 20);
    p->setSliceDb (4, -30);
    p->setSlicePitch (3, -15);
    p->setSlicePitch (4, 5);
    EXPECT_EQ (p->shuffler.sliceDb[3].load(), 12);
    EXPECT_EQ (p->shuffler.sliceDb[4].load(), -24);
    EXPECT_EQ (p->shuffler.slicePitch[3].load(), -12);
    EXPECT_EQ (p->shuffler.slicePitch[4].load(), 5);
    EXPECT_EQ (filed ("slicedb3"), "Slice 4 volume +20 dB");
    EXPECT_EQ (filed ("slicedb4"), "Slice 5 volume -30 dB");
    EXPECT_EQ (filed ("slicepitch3"), "Slice 4 pitch -15 st");
    EXPECT_EQ (filed ("slicepitch4"), "Slice 5 pitch +5 st");

    p->setSliceDb (16, 3);
    // The table has an entry at 16, yet an edit past the pattern must not write to it.
    EXPECT_EQ (p->shuffler.sliceDb[16].load(), 0);
    EXPECT_EQ (filed ("slicedb16"), "Slice 17 volume +3 dB");
}

TEST_F (PatternEditing, SliceEffectRulesRewriteTheStepsThatPlayTheSlice)
{
    // Steps 1 and 9 play slice 1; step 9 is dropped.
    const int pitched = StepFx::compose ({ .reverse = true, .pitch = 5, .pan = 3 });
    // The steps are written straight into the tables, so the test knows exactly which effects each
    // one carries before a rule is applied.
    p->shuffler.stepFx[1].store (pitched);
    p->shuffler.stepSlice[9].store (1);
    p->shuffler.stepFx[9].store (StepFx::dropped);
    p->shuffler.stepFx[2].store (pitched); // another slice: untouched

    // The second argument is the mask of effects the slice must never have, the third the mask it
    // must always have. Only the pitch is taken out; reverse and pan stay.
    p->setSliceFx (1, FxBit::pitch, 0);
    EXPECT_EQ (p->shuffler.stepFx[1].load(), StepFx::compose ({ .reverse = true, .pan = 3 }));
    EXPECT_EQ (p->shuffler.stepFx[9].load(), StepFx::dropped); // a drop-out is a volume effect
    EXPECT_EQ (p->shuffler.stepFx[2].load(), pitched);

    p->setSliceFx (1, FxBit::volume, 0);
    EXPECT_EQ (p->shuffler.stepFx[9].load(), 0);

    // A bit in both masks stays in never only; always needs its switch on.
    p->setPlain ("pitch", 0.0f);
    p->setSliceFx (1, FxBit::reverse, FxBit::reverse | FxBit::pitch);
    EXPECT_EQ (p->shuffler.sliceNever[1].load(), FxBit::reverse);
    EXPECT_EQ (p->shuffler.sliceAlways[1].load(), FxBit::pitch);
    // Reverse is removed by the never mask, and pitch is not added while its switch is off even
    // though the rule is stored, so only the pan is left.
    EXPECT_EQ (p->shuffler.stepFx[1].load(), StepFx::compose ({ .pan = 3 }));

    p->setPlain ("pitch", 1.0f);
    p->setSliceFx (1, 0, FxBit::pitch);
    // The amount of pitch is left open; it only has to be non-zero, on both steps that play the
    // slice.
    EXPECT_NE (StepFx::pitchOf (p->shuffler.stepFx[1].load()), 0);
    EXPECT_NE (StepFx::pitchOf (p->shuffler.stepFx[9].load()), 0);
    EXPECT_EQ (StepFx::panOf (p->shuffler.stepFx[1].load()), 3);

    const auto texts = logTexts();
    // The text gives the masks as they were passed in, so reverse appears on both sides although
    // the stored always mask has lost it.
    EXPECT_EQ (texts[texts.size() - 2], "Move: Slice 2 effects: never reverse, always reverse+pitch");
    EXPECT_EQ (texts[texts.size() - 1], "Move: Slice 2 effects: never none, always pitch");
}

TEST_F (PatternEditing, EffectNamesFollowTheBitOrder)
{
    // 0x101 sets bits 0 and 8, the first and last of the nine names. 0x200 is bit 9, which has no
    // name and so reads as none.
    EXPECT_EQ (VantorikProcessor::fxNames (0x101), "reverse+delay");
    EXPECT_EQ (VantorikProcessor::fxNames (0), "none");
    EXPECT_EQ (VantorikProcessor::fxNames (0x200), "none");
    EXPECT_EQ (VantorikProcessor::fxNames (FxBit::all),
               "reverse+pitch+musical+pan+filter+stutter+volume+reverb+delay");
}

TEST_F (PatternEditing, RollNowRollsOnlyWithoutKeepAndIsAlwaysFiled)
{
    const int serial = p->shuffler.patternSerial.load();
    p->rollNow();
    EXPECT_EQ (p->shuffler.patternSerial.load(), serial);
    EXPECT_EQ (filed ("roll"), "Roll: a new pattern now");

    p->setKeep (false);
    EXPECT_FALSE (p->keepOn());
    // Read straight after the call with no tick in between, so setKeep itself must bring lastKeep
    // up to date.
    EXPECT_FALSE (p->lastKeep);
    // A non-zero pass count makes the reset by the roll visible, and clearing the filed lines
    // stops the last check from passing on the line left by the first rollNow.
    p->passCount = 3;
    p->pendingMoves.clear();
    const int seeds = p->rollCounter.load();
    p->rollNow();
    EXPECT_EQ (p->shuffler.patternSerial.load(), serial + 1);
    EXPECT_EQ (p->rollCounter.load(), seeds + 1);
    EXPECT_EQ (p->passCount.load(), 0);
    EXPECT_EQ (filed ("roll"), "Roll: a new pattern now");

    p->setKeep (true);
    EXPECT_TRUE (p->keepOn());
    EXPECT_TRUE (p->lastKeep);

    // KEEP switched off this way is no reason for the timer to roll.
    p->runTimerTickForTests();
    const int held = p->shuffler.patternSerial.load();
    p->setKeep (false);
    p->runTimerTickForTests();
    EXPECT_EQ (p->shuffler.patternSerial.load(), held);
}

TEST_F (PatternEditing, RollSeedsFollowTheSharedCounter)
{
    p->rollCounter = 0;
    // The counter goes up before it is used, so the first seed is one times the constant. The
    // second product, 0x13C6EF362, no longer fits 32 bits and is cut to 0x3C6EF362.
    EXPECT_EQ (p->takeRollSeed(), 0x9E3779B1u);
    EXPECT_EQ (p->takeRollSeed(), (std::uint32_t) (2ull * 0x9E3779B1ull));
    EXPECT_EQ (p->rollCounter.load(), 2);
}

TEST_F (PatternEditing, FiledLinesReachTheLogOnlyAfterMoreThan400MsOfRest)
{
    double now = 10000.0;
    // The clock holds a reference to a local variable, and the processor lives on until TearDown,
    // so the clock is taken away again at the end of the test.
    p->timerClock = [&now] { return now; };
    p->pendingMoves.clear();

    p->setStep (2, true, false);
    p->setSliceDb (1, 3);
    p->setSlicePitch (1, -2);
    p->rollNow();
    now += 200.0;
    p->setStep (2, false, true); // the same box again: its line starts resting anew
    p->setSliceDb (1, 5);

    // Counts only the move lines, so that other log entries can't shift the indices used below.
    const auto movesIn = [this] {
        juce::StringArray moves;
        for (const auto& text : logTexts())
            if (text.startsWith ("Move: "))
                moves.add (text);
        return moves;
    };
    const auto before = movesIn().size();

    now += 200.0; // 400 ms after the pitch and the roll: not yet
    p->runTimerTickForTests();
    EXPECT_EQ (movesIn().size(), before);

    // At 10401 the pitch and the roll have rested 401 ms and are written. The step and the volume
    // were filed again at 10200, so they have rested only 201 ms and wait.
    now += 1.0;
    p->runTimerTickForTests();
    auto moves = movesIn();
    ASSERT_EQ (moves.size(), before + 2);
    // Written in key order.
    EXPECT_EQ (moves[before], "Move: Roll: a new pattern now");
    EXPECT_EQ (moves[before + 1], "Move: Slice 2 pitch -2 st");

    // Now 10601, which is 401 ms after the second edits. Each box gives one line with its last
    // text, so the earlier +3 dB and the lock never reach the log.
    now += 200.0;
    p->runTimerTickForTests();
    moves = movesIn();
    ASSERT_EQ (moves.size(), before + 4);
    EXPECT_EQ (moves[before + 2], "Move: Slice 2 volume +5 dB");
    EXPECT_EQ (moves[before + 3], "Move: Step 3 dragged: skipped");
    EXPECT_TRUE (p->pendingMoves.empty());
    p->timerClock = nullptr;
}
