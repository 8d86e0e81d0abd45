/*
 * Drives the fill, kind, mix and loop name widgets by simulated mouse releases and reads back what
 * they show. The widgets share one processor, so a click is checked twice: in the processor's
 * parameters or flags, and in the text the widget derives from them. State can also be set on the
 * processor directly, and the widget's next text must follow it without a refresh call. The later
 * tests measure the texts against the widget sizes and write pictures to disk.
 */
#include "editor/FillTag.h"
#include "editor/KindTag.h"
#include "editor/LoopName.h"
#include "editor/MixWithTag.h"
#include "editor/TagCapsule.h"
#include "tests/editor/EditorFixture.h"

using namespace widget_test;

namespace
{
class Tags : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The tests depend on these sizes: the fill tag's centre is 220 / 2 = 110, and x = 100 on
        // the kind tag or x = 192 on the name is the first position outside.
        kind.setBounds (0, 0, 100, 16);
        mix.setBounds (0, 0, 120, 16);
        fill.setBounds (0, 0, 220, 16);
        name.setBounds (0, 0, 192, 44);
    }

    // A loop of `beats` beats over `samples` samples at 48 kHz.
    void install (const juce::String& category, int beats, int samples)
    {
        // The loop is filled in before the lock is taken, so other users of loopLock wait just for
        // the pointer assignment. The tempo follows from beats and samples: 4 beats over 96000
        // samples last 2 s, which is 120 BPM.
        auto loop = std::make_shared<LoopData>();
        loop->name = "Take";
        loop->category = category;
        loop->beats = loop->beatsOrig = beats;
        loop->sampleRate = 48000.0;
        loop->audio.setSize (2, samples);
        const juce::SpinLock::ScopedLockType lock (proc->loopLock);
        proc->loop = loop;
    }

    // Parameters are stored as floats; rounding gives the choice index.
    [[nodiscard]] int choice (const char* id) const { return juce::roundToInt (proc->raw (id)->load()); }

    // These bind to *proc while the fixture is being constructed, after the base constructor and
    // before SetUp, so proc must already exist by then.
    KindTag kind { *proc, owner };
    MixWithTag mix { *proc, owner };
    FillTag fill { *proc, owner };
    LoopName name { *proc, owner };
};
} // namespace

TEST_F (Tags, FillPillsStepThroughTheirChoicesAndWrap)
{
    proc->setPlain ("fillevery", 0.0f);
    proc->setPlain ("filllength", 0.0f);
    EXPECT_EQ (fill.everyText(), "FILL OFF");
    EXPECT_TRUE (fill.lengthText().isEmpty());
    auto pills = fill.pills();
    EXPECT_TRUE (pills.length.isEmpty());
    // With the fill off there is no length pill, so the one capsule sits in the middle of the 220
    // wide tag.
    EXPECT_NEAR (pills.every.getCentreX(), 110.0f, 0.01f) << "one capsule, centred";

    // Beside the capsule nothing happens.
    look_test::release (fill, pills.every.getX() - 2.0f, 8.0f);
    look_test::release (fill, pills.every.getRight() + 2.0f, 8.0f);
    EXPECT_EQ (choice ("fillevery"), 0);

    const char* everyTexts[] = { "FILL EVERY BAR", "FILL EVERY 2 BARS", "FILL EVERY 4 BARS", "FILL EVERY 8 BARS", "FILL OFF" };
    // Five clicks walk the choice 0, 1, 2, 3, 4 and back to 0. The pills are fetched again for
    // each click because their position depends on the current text. The length text is empty just
    // at i = 4, when the choice has wrapped to off.
    for (int i = 0; i < 5; ++i)
    {
        look_test::release (fill, fill.pills().every.getCentreX(), 8.0f);
        EXPECT_EQ (choice ("fillevery"), (i + 1) % 5);
        EXPECT_EQ (fill.everyText(), everyTexts[i]);
        EXPECT_EQ (fill.lengthText().isEmpty(), i == 4);
    }

    // The length pill needs a fill that is on. Its choice is still 0 here, "1 BEAT", so the third
    // click wraps back to that text.
    proc->setPlain ("fillevery", 1.0f);
    const char* lengthTexts[] = { "2 BEATS", "1 BAR", "1 BEAT" };
    for (int i = 0; i < 3; ++i)
    {
        pills = fill.pills();
        // Both pills and the gap are centred as one block: the midpoint between the left edge of
        // the first and the right edge of the second is 110.
        EXPECT_NEAR (pills.every.getX() + (pills.length.getRight() - pills.every.getX()) / 2.0f, 110.0f, 0.01f);
        EXPECT_NEAR (pills.length.getX() - pills.every.getRight(), 4.0f, 0.01f);
        look_test::release (fill, pills.length.getCentreX(), 8.0f);
        EXPECT_EQ (choice ("filllength"), (i + 1) % 3);
        EXPECT_EQ (fill.lengthText(), lengthTexts[i]);
    }
    // Clicks on the length pill must leave the other choice alone.
    EXPECT_EQ (choice ("fillevery"), 1);
}

TEST_F (Tags, KindFlipSetsGrooveAndTurnsTheSwitchesOn)
{
    for (const auto startKind : { LoopKind::percussion, LoopKind::drums })
    {
        proc->setLoopKind (startKind);
        // Switched off first, so that a value of 1 afterwards can come from nothing but the click.
        for (const char* id : { "rev", "stutter", "drive" })
            proc->setPlain (id, 0.0f);
        look_test::release (kind, 50.0f, 8.0f);

        // The click flips the kind: 0 is drums and 1 percussion, and groove is on for drums alone.
        const bool nowDrums = startKind == LoopKind::percussion;
        EXPECT_EQ (proc->loopKind.load(), nowDrums ? 0 : 1);
        EXPECT_EQ (kind.text(), nowDrums ? "DRUMS" : "PERC");
        EXPECT_EQ (proc->grooveOn(), nowDrums);
        for (const char* id : { "rev", "stutter", "drive" })
            EXPECT_EQ (proc->raw (id)->load(), 1.0f) << id;
    }
    EXPECT_TRUE (kind.getTooltip().startsWith ("VANTORIK heard percussion"));

    // A release outside the tag, or without a loop, changes nothing.
    look_test::release (kind, 100.0f, 8.0f);
    // Still 1 from the last pass, which started at drums and flipped to percussion.
    EXPECT_EQ (proc->loopKind.load(), 1);
    proc->clearLoop();
    look_test::release (kind, 50.0f, 8.0f);
    EXPECT_EQ (proc->loopKind.load(), 1);
    // The stored kind outlives the loop, but without a loop the tag shows neither text nor
    // tooltip.
    EXPECT_TRUE (kind.text().isEmpty());
    EXPECT_TRUE (kind.getTooltip().isEmpty());
}

TEST_F (Tags, MixClickIsPinnedAndLogsOneLine)
{
    // A known start: not with the track, nothing logged, not pinned. The first click therefore has
    // to set both the mix and the pin.
    proc->mixWithTrack = false;
    proc->mixWithTrackLogged = false;
    proc->mixWithPinned = false;

    look_test::release (mix, 60.0f, 8.0f);
    proc->runTimerTickForTests();
    EXPECT_TRUE (proc->mixWithTrack.load());
    EXPECT_TRUE (proc->mixWithPinned.load());
    EXPECT_EQ (mix.text(), "WITH TRACK");
    look_test::release (mix, 60.0f, 8.0f);
    proc->runTimerTickForTests();
    EXPECT_EQ (mix.text(), "WITH LOOP");

    // The whole list is compared, so a repeated or extra line fails as well as a missing one.
    EXPECT_EQ (logTexts(), lines ({ "MIX WITH TRACK (set by hand)", "MIX WITH LOOP (set by hand)" }));
}

TEST_F (Tags, LoopNameSecondLineShowsKindTempoOrTheStatus)
{
    install ("Your loop", 4, 96000);
    EXPECT_EQ (name.lines().name, "Take");
    // The middle dot is two UTF-8 bytes, so the literal goes through CharPointer_UTF8; a plain
    // char pointer is taken as ASCII by juce::String.
    EXPECT_EQ (name.lines().second, juce::String (juce::CharPointer_UTF8 ("YOUR LOOP \xc2\xb7 120 BPM")));
    EXPECT_FALSE (name.lines().status);

    install ("Captured", 8, 175000); // 131.66 BPM
    EXPECT_EQ (name.lines().second, juce::String (juce::CharPointer_UTF8 ("CAPTURED \xc2\xb7 132 BPM")));
    // No samples means no duration to compute a tempo from; the line then shows 120 BPM.
    install ("Captured", 4, 0);
    EXPECT_EQ (name.lines().second, juce::String (juce::CharPointer_UTF8 ("CAPTURED \xc2\xb7 120 BPM")));

    // A status text replaces kind and tempo although a loop is still installed, and is shown in
    // capitals.
    proc->shownText = "Can't open Gone.wav";
    EXPECT_EQ (name.lines().second, "CAN'T OPEN GONE.WAV");
    EXPECT_TRUE (name.lines().status);

    proc->shownText = {};
    proc->clearLoop();
    EXPECT_EQ (name.lines().name, "No loop yet");
    EXPECT_EQ (name.lines().second, "STARTER LOOPS");

    int opened = 0;
    name.onClick = [&opened] { ++opened; };
    // The first release is at the centre, the second on the right edge, which is already outside,
    // so one click counts.
    look_test::release (name, 96.0f, 22.0f);
    look_test::release (name, 192.0f, 22.0f);
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (name.getTooltip(), "Choose a loop or a folder");
}

TEST_F (Tags, EveryTextFitsItsTagInTheEmbeddedFace)
{
    for (const char* text : { "DRUMS", "PERC" })
        EXPECT_LE (TagCapsule::width (text), 100.0f) << text;
    for (const char* text : { "WITH TRACK", "WITH LOOP" })
        EXPECT_LE (TagCapsule::width (text), 120.0f) << text;
    for (const char* every : { "FILL EVERY BAR", "FILL EVERY 2 BARS", "FILL EVERY 4 BARS", "FILL EVERY 8 BARS" })
        for (const char* length : { "1 BEAT", "2 BEATS", "1 BAR" })
            EXPECT_LE (TagCapsule::width (every) + 4.0f + TagCapsule::width (length), 220.0f) << every << " " << length;

    // The loop name's second line with its chevron stays inside the button.
    for (const auto* line : { "YOUR LOOP \xc2\xb7 120 BPM", "PERCUSSION \xc2\xb7 220 BPM", "CAPTURED \xc2\xb7 100 BPM",
                              "RECORDS FROM THE NEXT BAR" })
        EXPECT_LE (LoopName::secondLineWidth (juce::String (juce::CharPointer_UTF8 (line))) + 8.0f, 192.0f) << line;
}

// Screenshots for a person to look at.
TEST_F (Tags, Screenshots)
{
    const auto& theme = Theme::light();
    // Any choice but 0 will do here, so that the picture includes the length pill.
    proc->setPlain ("fillevery", 2.0f);
    look_test::writePng (look_test::render (fill, 2.0f, theme.background), "fill-tag.png");
    look_test::writePng (look_test::render (kind, 2.0f, theme.background), "kind-tag.png");
    look_test::writePng (look_test::render (mix, 2.0f, theme.background), "mix-tag.png");

    install ("Your loop", 4, 96000);
    proc->shownText = "Can't open Gone.wav";
    look_test::writePng (look_test::render (name, 2.0f, theme.background), "loop-name-status.png");
}
