/*
 * Checks what the LITE editor shows as time passes, by writing processor and editor fields
 * directly and then calling timerCallback by hand instead of waiting for the real timer. The
 * status line is read straight from statusText, which works from the current state without a tick,
 * while the die's face, the bypass look and the palette colours are read after one. The roll test
 * also pumps the message loop, as there the animation has to end by itself. Pixel checks count
 * accent-coloured points in a strip of a snapshot, so they depend on the 440-unit design layout.
 */
#include "tests/lite/LiteFixture.h"

namespace
{
class LiteTimer : public LiteTest
{
public:
    // A THRU take on the processor's beat clock: armed, started at `start`
    // (-1: not yet), ending at `end` (-1: open), with the clock at `clock`.
    void take (double start, double end, double clock, bool playing = true)
    {
        processor->liteThru = true;
        processor->recStartBeat = start;
        processor->recEndBeat = end;
        processor->beatClock = clock;
        // With four beats to a bar, bar n of a take runs from start + 4 * (n - 1) to start + 4 *
        // n.
        processor->beatsPerBar = 4.0;
        processor->playing = playing;
    }
};
} // namespace

TEST_F (LiteTimer, StatusLineFollowsTheRecordingAndTheLoop)
{
    auto& editor = open();
    processor->recCancel();
    EXPECT_EQ (editor.statusText(), "CLICK THRU TO RECORD");

    struct Case
    {
        const char* name;
        std::function<void (LiteTimer&)> set;
        juce::String text;
    };
    // The bar shown is the whole bars since the start plus one: 1009.5 - 1000 = 9.5 beats hold 2
    // whole bars, so bar 3. Eleven bars in would be bar 12, but the number stops at 8.
    const Case cases[] = {
        { "stopped song, also waiting for sound", [] (LiteTimer& t) {
              // Both conditions hold here, and the text about the stopped song takes precedence
              // over the one about waiting for sound.
              t.take (-1, -1, 1000, false);
              t.processor->recWaitingForSound = true;
          }, "THRU: PLAY THE SONG TO RECORD" },
        { "waiting for sound", [] (LiteTimer& t) {
              t.take (-1, -1, 1000);
              t.processor->recWaitingForSound = true;
          }, "THRU: WAITING FOR SOUND" },
        { "before the first bar", [] (LiteTimer& t) { t.take (1004, -1, 1001); }, "THRU: RECORDS FROM THE NEXT BAR" },
        { "third bar of an open take", [] (LiteTimer& t) { t.take (1000, -1, 1009.5); },
          "THRU: RECORDING BAR 3 - CLICK THRU TO STOP" },
        { "past eight bars of an open take", [] (LiteTimer& t) { t.take (1000, -1, 1000 + 4 * 11); },
          "THRU: RECORDING BAR 8 - CLICK THRU TO STOP" },
        { "two bars of a four-bar take", [] (LiteTimer& t) { t.take (1000, 1016, 1004.1); },
          "THRU: RECORDING BAR 2 - CLICK THRU TO STOP" },
        { "clicked off in bar 2", [] (LiteTimer& t) {
              // The end at 1008 is two bars after the start and 1005 lies in the second of them,
              // so bar 2 is the one being finished.
              t.take (1000, 1008, 1005);
              t.processor->recClickedOff = true;
          }, "THRU: FINISHING BAR 2..." },
        { "capture waiting before any bar", [] (LiteTimer& t) {
              // With no start beat there are no beats to count, and the bar number falls back to
              // 1.
              t.take (-1, -1, 1000);
              t.processor->captureWaiting = true;
          }, "THRU: FINISHING BAR 1..." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // take does not touch these three flags, so without the reset a flag set by one case would
        // decide the text of the next.
        processor->recWaitingForSound = false;
        processor->recClickedOff = false;
        processor->captureWaiting = false;
        c.set (*this);
        EXPECT_EQ (editor.statusText(), c.text);
    }

    processor->recCancel();
    processor->captureWaiting = false;
    withLoop();
    processor->setPlain ("chaos", 30.0f);
    EXPECT_EQ (editor.statusText(), juce::String (juce::CharPointer_UTF8 ("CLICK THE DICE TO ROLL  \xc2\xb7  CHAOS 30 %")));
    editor.rollStart = LiteEditor::now();
    EXPECT_EQ (editor.statusText(), "ROLLING...");
    // rollStart is still set, so the empty text shows that bypass outranks a running roll, just as
    // the roll outranked the CHAOS line.
    editor.bypassShown = true;
    EXPECT_EQ (editor.statusText(), "");
}

TEST_F (LiteTimer, EachNewPatternTurnsTheDieToANewFace)
{
    // The expected faces follow serial modulo 6 plus 1, moved on by one when that face is already
    // up: 11 gives 6, which is shown, so 1. For -1 the 4 fits an unsigned 32-bit reading:
    // 4294967295 leaves 3 when divided by 6.
    struct Case
    {
        int serial, shown, next;
    };
    // 5, 11, 17 in a row: 6, then 1 (6 is shown), then 6; 0 after 5 gives 1.
    const Case cases[] = { { 5, 5, 6 }, { 11, 6, 1 }, { 17, 1, 6 }, { 0, 5, 1 }, { 0, 1, 2 }, { -1, 1, 4 }, { 3, 3, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ (LiteEditor::nextFace (c.serial, c.shown), c.next) << c.serial << " after " << c.shown;

    auto& editor = open();
    withLoop();
    for (int i = 0; i < 12; ++i)
    {
        const int before = editor.face;
        processor->liteClick();
        // A negative rollStart means that no roll is running, so the tick meets a die at rest and
        // not one still turning from the round before.
        editor.rollStart = -1.0;
        editor.timerCallback();
        EXPECT_NE (editor.face, before);
        EXPECT_EQ (editor.serialSeen, processor->shuffler.patternSerial.load());
    }
}

TEST_F (LiteTimer, BypassDimsTheControlsButNotTheAboutPanelOrACard)
{
    auto& editor = open();
    juce::Component card;
    // The ID marks this as a card laid over the controls, which has to keep its full opacity like
    // the About panel.
    card.setComponentID ("reportCard");
    editor.content.addAndMakeVisible (card);

    processor->setPlain ("bypass", 1.0f);
    editor.timerCallback();
    EXPECT_TRUE (editor.bypassShown);
    for (auto* c : editor.content.getChildren())
    {
        const bool spared = c == &editor.about || c == &card;
        // JUCE stores opacity in one byte, so 0.42 comes back as 107 / 255 = 0.4196; the tolerance
        // covers that.
        EXPECT_NEAR (c->getAlpha(), spared ? 1.0f : 0.42f, 0.005f) << c->getComponentID();
    }
    EXPECT_EQ (editor.statusText(), "");
    // BYPASSED at full strength where the status line was.
    const auto image = lite_test::snapshot (editor.content);
    const auto& theme = Theme::light();
    int accent = 0;
    for (int x = 180; x < 260; ++x)
        for (int y = 262; y < 272; ++y)
            accent += lite_test::near (image.getPixelAt (x, y), theme.accent, 6) ? 1 : 0;
    EXPECT_GT (accent, 40);

    processor->setPlain ("bypass", 0.0f);
    editor.timerCallback();
    for (auto* c : editor.content.getChildren())
        EXPECT_FLOAT_EQ (c->getAlpha(), 1.0f) << c->getComponentID();
    // The card is a local of this test, so it is taken out of content before it goes out of scope.
    editor.content.removeChildComponent (&card);
}

TEST_F (LiteTimer, ABypassOnAndOffWithinOneTickIsNotShown)
{
    auto& editor = open();
    processor->setPlain ("bypass", 1.0f);
    // Both writes land before the tick, which therefore finds the final value and has nothing to
    // dim.
    processor->setPlain ("bypass", 0.0f);
    editor.timerCallback();
    EXPECT_FALSE (editor.bypassShown);
    EXPECT_FLOAT_EQ (editor.stage.getAlpha(), 1.0f);
}

TEST_F (LiteTimer, ARealRollRunsAt16MsAndGoesBackTo33)
{
    auto& editor = open();
    withLoop();
    editor.timerCallback();
    ASSERT_EQ (editor.getTimerInterval(), LiteEditor::stillMs);

    lite_test::click (editor.stage, 220, 113);
    EXPECT_EQ (editor.getTimerInterval(), LiteEditor::rollingMs);
    lite_test::pumpFor (300);
    EXPECT_EQ (editor.getTimerInterval(), LiteEditor::rollingMs);
    EXPECT_EQ (editor.statusText(), "ROLLING...");

    // The roll has to end by itself: rollStart turns negative when it is over, and 3000 ms is the
    // limit for that.
    EXPECT_TRUE (lite_test::pumpFor (3000, [&] { return editor.rollStart < 0.0; }));
    EXPECT_EQ (editor.getTimerInterval(), LiteEditor::stillMs);
    EXPECT_NE (editor.statusText(), "ROLLING...");
    // A copy of the state at rest, to compare with once the next roll has begun.
    const auto watched = editor.shownState;
    EXPECT_FALSE (editor.rolling());

    // The processor's own roll after a take starts the same animation.
    ++processor->liteRolls;
    editor.timerCallback();
    EXPECT_EQ (editor.getTimerInterval(), LiteEditor::rollingMs);
    EXPECT_TRUE (editor.rolling());
    // The tick before started the roll; this one runs with the roll under way, so the state it
    // records must differ from the resting one.
    editor.timerCallback();
    EXPECT_NE (editor.shownState, watched) << "the roll is a watched value";
}

TEST_F (LiteTimer, TrackLineShowsTheProcessorsTextInCapitals)
{
    auto& editor = open();
    const auto& theme = Theme::light();
    processor->shownText = "Missing: some file.wav";
    editor.timerCallback();
    const auto image = lite_test::snapshot (editor.content);
    // The text is drawn in the accent colour to the left of x = 422; the dot is accent too.
    int accent = 0;
    for (int x = 130; x < 422; ++x)
        for (int y = 410; y < 420; ++y)
            accent += lite_test::near (image.getPixelAt (x, y), theme.accent, 6) ? 1 : 0;
    EXPECT_GT (accent, 60);

    // A long text starts no further left than x = 130 (its dot at 117).
    processor->shownText = juce::String::repeatedString ("VERY LONG STATUS ", 10);
    editor.timerCallback();
    // The text layer alone, without the DRAG WAV button over it.
    juce::Image longImage (juce::Image::ARGB, 440, 440, true);
    {
        juce::Graphics g (longImage);
        editor.content.paint (g);
    }
    for (int x = 0; x < 115; ++x)
        EXPECT_TRUE (lite_test::near (longImage.getPixelAt (x, 416), theme.background)) << x;
}

TEST_F (LiteTimer, APaletteSwitchedElsewhereRecoloursTheMixBox)
{
    auto& editor = open();
    editor.timerCallback();
    EXPECT_EQ (editor.mixBox.findColour (juce::Label::textColourId), Theme::light().text);
    ThemeSetting::setDark (true);
    // The label holds its own colour, so the new palette is expected in it after the next tick.
    editor.timerCallback();
    EXPECT_EQ (editor.mixBox.findColour (juce::Label::textColourId), Theme::dark().text);
}
