/*
 * Renders the display to an image and compares single pixels, or counts of matching ones, with the
 * theme's colours. The tests set shuffler, processor and display fields by hand, render, and probe
 * at design coordinates that at() scales to the image. With four beats, step and slice i start at
 * x 24 + 156 * i, which explains the probes' x values. Text is checked by counting pixels in its
 * box, so no probe depends on the shape of a letter.
 */
#include "DisplayFixture.h"

// Pixel probes away from text, in both palettes, and screenshots for a
// person to look at. Rendered at four times the design size so probes land
// inside shapes.

namespace
{
constexpr float zoom = 4.0f;

juce::Colour at (const juce::Image& image, float x, float y) { return look_test::at (image, x, y, zoom); }

void screenshot (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File (VANTORIK_TEST_BINARY_DIR).getChildFile ("editor-screenshots");
    (void) folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    // A JUCE FileOutputStream appends to an existing file, so an old screenshot has to go first.
    // The ASSERT macros return only from this helper: a failed write fails the test, but its later
    // checks still run.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

// Accent pixels in a rectangle of the design space.
int countNear (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
{
    // A step of 0.25 is one rendered pixel at zoom 4, so the result counts image pixels. A new
    // zoom needs a new step, and new thresholds in the tests.
    int n = 0;
    for (float y = area.getY(); y < area.getBottom(); y += 0.25f)
        for (float x = area.getX(); x < area.getRight(); x += 0.25f)
            n += look_test::near (at (image, x, y), colour, 6) ? 1 : 0;
    return n;
}
} // namespace

class LoopPaint : public DisplayTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        owner.dark = GetParam();
    }
    [[nodiscard]] const Theme& theme() const { return owner.theme(); }
    // The suffix keeps the two palettes from overwriting each other's screenshots.
    [[nodiscard]] juce::String name (const char* what) const { return juce::String (what) + (owner.dark ? "-dark" : "-light"); }

    // Four beats, straight order, then the states the probes look at.
    void installFour()
    {
        install();
        VantorikProcessor::resetPattern (proc->shuffler, 4);
    }
};

TEST_P (LoopPaint, WithoutALoopThePanelInvitesADrop)
{
    const auto image = look_test::render (*display, zoom);
    EXPECT_TRUE (look_test::near (at (image, 300.0f, 70.0f), theme().surface));
    EXPECT_TRUE (look_test::near (at (image, 0.2f, 0.2f), theme().background));
    EXPECT_GT (countNear (image, { 200.0f, 110.0f, 270.0f, 30.0f }, theme().text), 50);
    screenshot (image, name ("display-empty"));

    // With thru on and still no loop, the invitation must vanish and an accent text appear lower
    // down, so both boxes are counted.
    proc->thru = true;
    const auto recording = look_test::render (*display, zoom);
    EXPECT_GT (countNear (recording, { 200.0f, 140.0f, 270.0f, 16.0f }, theme().accent), 20);
    EXPECT_EQ (countNear (recording, { 200.0f, 110.0f, 270.0f, 30.0f }, theme().text), 0);
}

TEST_P (LoopPaint, StepsShowWhatTheyPlay)
{
    installFour();
    auto& sh = proc->shuffler;
    sh.stepSlice[1] = 2;   // plays another slice
    sh.stepLocked[2] = 1;  // locked
    sh.sliceSkipped[3] = 1; // skipped: its bars in the line colour
    const auto image = look_test::render (*display, zoom);
    const auto& t = theme();

    // x 60, 190, 346 and 502 lie in steps 0 to 3, which start at 24, 180, 336 and 492; y 192 is in
    // the row of steps.
    EXPECT_TRUE (look_test::near (at (image, 60.0f, 192.0f), t.surface));  // own slice: outline only
    EXPECT_TRUE (look_test::near (at (image, 190.0f, 192.0f), t.wave));    // another slice: filled
    EXPECT_TRUE (look_test::near (at (image, 346.0f, 192.0f), t.lockedStep));
    EXPECT_TRUE (look_test::near (at (image, 420.0f, 220.5f), t.accent));  // the lock bar
    EXPECT_TRUE (look_test::near (at (image, 502.0f, 192.0f), look_test::over (t.surface, t.skippedStep, 0x29)));
    EXPECT_TRUE (look_test::near (at (image, 180.5f, 60.0f), t.line));     // a slice line

    const auto& bars = display->wave.bars();
    const auto& first = bars[0].bar;
    EXPECT_TRUE (look_test::near (at (image, first.getCentreX(), 116.0f), t.wave));
    EXPECT_FLOAT_EQ (first.getHeight(), 104.0f); // the loudest peak: full height
    const auto& skipped = bars[160].bar;     // inside slice 3
    EXPECT_TRUE (look_test::near (at (image, skipped.getCentreX(), 116.0f), t.line));
    screenshot (image, name ("display-steps"));
}

TEST_P (LoopPaint, ThePlayingSliceAndThePlayheadFollowTheAudioWithoutRedrawingTheWave)
{
    installFour();
    auto& sh = proc->shuffler;
    // The playing state is written straight into the fields the display reads, so no audio has to
    // run. Beat 1.5 puts the playhead at 24 + 1.5 * 156 = 258.
    proc->diceRunning = true;
    sh.playingStep = 1;
    sh.playingSlice = 1;
    sh.playingBeat = 1.5;
    const auto image = look_test::render (*display, zoom);
    const auto& t = theme();
    EXPECT_TRUE (look_test::near (at (image, 190.0f, 192.0f), t.accent)); // the playing step
    EXPECT_TRUE (look_test::near (at (image, 258.0f, 60.0f), t.accent));  // the playhead
    EXPECT_TRUE (look_test::near (at (image, 200.0f, 60.0f), look_test::over (t.surface, t.accent, 0x22)));
    const auto& playing = display->wave.bars()[52].bar; // a column of slice 1
    EXPECT_TRUE (look_test::near (at (image, playing.getCentreX(), 116.0f), t.accent));
    const auto& other = display->wave.bars()[10].bar;
    EXPECT_TRUE (look_test::near (at (image, other.getCentreX(), 116.0f), t.wave));
    screenshot (image, name ("display-playing"));

    // The drawn wave is kept between renders. A moving playhead or another lit slice must not
    // raise this count, or playback would draw the whole wave again and again.
    const int redraws = display->wave.redraws;
    for (double beat : { 1.7, 2.2, 3.9 })
    {
        sh.playingBeat = beat;
        sh.playingSlice = (int) beat;
        sh.playingStep = (int) beat;
        const auto next = look_test::render (*display, zoom);
        EXPECT_TRUE (look_test::near (at (next, display->beatX (beat), 60.0f), t.accent)) << beat;
    }
    EXPECT_EQ (display->wave.redraws, redraws);
    sh.sliceDb[0] = -100; // a silenced slice changes its bars: drawn anew
    const auto quiet = look_test::render (*display, zoom);
    EXPECT_EQ (display->wave.redraws, redraws + 1);
    // The bars are fetched again after the redraw; column 5 lies in the silenced slice 0 and must
    // have shrunk to a stub.
    EXPECT_LE (display->wave.bars()[5].bar.getHeight(), 2.1f * 1.05f);
}

TEST_P (LoopPaint, AdvancedShowsPillsRulesAndTheRecordingStatus)
{
    installFour();
    auto& sh = proc->shuffler;
    sh.slicePitch[2] = 3;
    sh.sliceNever[0] = 0x3;
    display->hoverSlice = 1;
    const auto image = look_test::render (*display, zoom);
    const auto& t = theme();
    // Slice 1 ends at 336, so its 56 px pill with the 3 px gap begins at 277, and the minus sits 6
    // px in. By the same sum slice 2's pill begins at 492 - 59 = 433, the box counted for "+3".
    EXPECT_TRUE (look_test::near (at (image, 283.0f, 164.0f), t.textDim)); // the hovered pill's minus
    EXPECT_TRUE (look_test::near (at (image, 283.0f, 145.0f), t.textDim)); // and its volume pill's
    EXPECT_GT (countNear (image, { 433.0f, 156.0f, 56.0f, 16.0f }, t.accent), 10); // "+3"
    EXPECT_GT (countNear (image, { 27.0f, 57.0f, 40.0f, 10.0f }, t.accent), 10);   // "-2 FX"
    screenshot (image, name ("display-advanced"));

    const juce::Rectangle<float> right { 560.0f, 14.0f, 100.0f, 22.0f };
    EXPECT_EQ (countNear (image, right, t.accent), 0);
    EXPECT_GT (countNear (image, right, t.textDim), 10);
    proc->captureRecording = true;
    const auto recording = look_test::render (*display, zoom);
    EXPECT_GT (countNear (recording, right, t.accent), 10);
    screenshot (recording, name ("display-capture"));

    // A region drag shows its label and its handles in the accent colour.
    proc->captureRecording = false;
    // x 26 takes the start handle at 24. The drag to 346 goes 322 px into the plot, or 2.06 beats,
    // and snaps to beat 2 at x 336.
    press (26.0f, 45.0f);
    drag (346.0f, 45.0f);
    // Rendered before the release, since the label and the accent handles belong to the drag.
    const auto dragging = look_test::render (*display, zoom);
    EXPECT_TRUE (look_test::near (at (dragging, 336.0f, 150.0f), t.accent)); // the start line at x 336
    screenshot (dragging, name ("display-region-drag"));
    release (346.0f, 45.0f, leftButton(), true);
}

// Runs each test for both values of the dark flag and names the runs Light and Dark instead of by
// number.
INSTANTIATE_TEST_SUITE_P (Palettes, LoopPaint, ::testing::Values (false, true),
                          [] (const auto& palette) { return palette.param ? "Dark" : "Light"; });
