#include "tests/lite/LiteFixture.h"

#if defined(__SANITIZE_ADDRESS__)
 #define VANTORIK_UNDER_SANITIZER 1
#else
 #define VANTORIK_UNDER_SANITIZER 0
#endif

namespace
{
class LiteControls : public LiteTest
{
};
} // namespace

TEST_F (LiteControls, DiceClickDependsOnLoopAndThru)
{
    auto& editor = open();
    // A fresh LITE instance has THRU armed and no loop: the dice stop THRU.
    ASSERT_TRUE (processor->liteThru.load());
    lite_test::click (editor.stage, 220, 113);
    EXPECT_FALSE (processor->liteThru.load());
    EXPECT_TRUE (logged ("Move: Dice: stop THRU"));
    EXPECT_LT (editor.rollStart, 0.0);

    // No loop, THRU off: the dice arm THRU, and nothing rolls.
    lite_test::click (editor.stage, 220, 113);
    EXPECT_TRUE (processor->liteThru.load());
    EXPECT_TRUE (logged ("Move: Dice: nothing recorded yet - THRU records"));
    EXPECT_LT (editor.rollStart, 0.0);
    EXPECT_EQ (editor.getTimerInterval(), LiteEditor::stillMs);

    // With a loop: a new pattern, the roll starts, and a click during it is dropped.
    withLoop();
    const int serial = processor->shuffler.patternSerial.load();
    lite_test::click (editor.stage, 220, 113);
    EXPECT_EQ (processor->shuffler.patternSerial.load(), serial + 1);
    EXPECT_GE (editor.rollStart, 0.0);
    EXPECT_TRUE (editor.rolling());
    EXPECT_EQ (editor.getTimerInterval(), LiteEditor::rollingMs);
    const auto started = editor.rollStart;
    lite_test::click (editor.stage, 220, 113);
    EXPECT_EQ (processor->shuffler.patternSerial.load(), serial + 1);
    EXPECT_EQ (editor.rollStart, started);
}

TEST_F (LiteControls, DiceReleasedOutsideDoNothing)
{
    auto& editor = open();
    withLoop();
    const int serial = processor->shuffler.patternSerial.load();
    for (auto [x, y] : { std::pair { -1.0f, 100.0f }, { 440.0f, 100.0f }, { 200.0f, 226.0f }, { 200.0f, -0.5f } })
    {
        editor.stage.mouseDown (lite_test::mouseAt (editor.stage, 200, 100, 200, 100));
        editor.stage.mouseUp (lite_test::mouseAt (editor.stage, x, y, 200, 100));
    }
    EXPECT_EQ (processor->shuffler.patternSerial.load(), serial);
    EXPECT_LT (editor.rollStart, 0.0);
}

TEST_F (LiteControls, ThruClicksArmAndStop)
{
    auto& editor = open();
    processor->recCancel();
    ASSERT_FALSE (processor->liteThru.load());
    lite_test::click (editor.thruButton, 50, 12);
    EXPECT_TRUE (processor->liteThru.load());
    // Not begun yet, so a second click cancels it.
    lite_test::click (editor.thruButton, 50, 12);
    EXPECT_FALSE (processor->liteThru.load());
    // A release beside the button does nothing.
    editor.thruButton.mouseUp (lite_test::mouseAt (editor.thruButton, 90, 12, 50, 12));
    EXPECT_FALSE (processor->liteThru.load());
}

TEST_F (LiteControls, CutSegmentUnderTheMouseBecomesCut)
{
    auto& editor = open();
    // 188 wide: the label takes 36, each segment 38.
    struct Case
    {
        float x, y;
        int cut;
    };
    const Case cases[] = {
        { 36.0f, 12.0f, 0 }, { 73.9f, 12.0f, 0 }, { 74.0f, 5.0f, 1 }, { 120.0f, 0.0f, 2 },
        { 187.9f, 23.9f, 3 }, { 20.0f, 12.0f, 3 }, { 100.0f, 24.0f, 3 }, { 188.0f, 12.0f, 3 }, { 60.0f, -1.0f, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        editor.cutSwitch.mouseUp (lite_test::mouseAt (editor.cutSwitch, c.x, c.y, c.x, c.y));
        EXPECT_EQ (juce::roundToInt (live ("cut")), c.cut);
    }
    // The selector shows the parameter's value, whoever set it.
    processor->setPlain ("cut", 1.0f);
    const auto image = lite_test::snapshot (editor.cutSwitch);
    const auto& theme = Theme::light();
    EXPECT_TRUE (lite_test::near (image.getPixelAt (36 + 38 + 4, 4), theme.text));
    EXPECT_FALSE (lite_test::near (image.getPixelAt (36 + 4, 4), theme.text));
}

TEST_F (LiteControls, NameOpensTheAboutPanelOnTop)
{
    auto& editor = open();
    lite_test::click (editor.nameButton, 40, 14);
    EXPECT_TRUE (editor.about.isVisible());
    EXPECT_EQ (editor.content.getChildren().getLast(), &editor.about);
}

TEST_F (LiteControls, SmallDragsStartNothingAndNoLoopRendersNothing)
{
    auto& editor = open();
    auto& drag = editor.dragWav;
    drag.mouseDown (lite_test::mouseAt (drag, 10, 10, 10, 10));
    drag.mouseDrag (lite_test::mouseAt (drag, 30, 10, 10, 10));
    EXPECT_FALSE (drag.dragStarted) << "no loop";

    withLoop();
    drag.mouseDown (lite_test::mouseAt (drag, 10, 10, 10, 10));
    drag.mouseDrag (lite_test::mouseAt (drag, 13, 12, 10, 10));
    drag.mouseDrag (lite_test::mouseAt (drag, 14, 10, 10, 10));
    EXPECT_FALSE (drag.dragStarted) << "4 pixels or less";
    EXPECT_FALSE (VantorikProcessor::captureFolderForTests.getSiblingFile ("VANTORIK Renders").exists());
}

TEST_F (LiteControls, DragPastFourPixelsRendersOneWavAndStartsTheSystemDrag)
{
    auto& editor = open();
    withLoop();
    // The first pattern is on the pile: its bone number names the file.
    ASSERT_FALSE (processor->pile.empty());
    const int bone = processor->pile.back().id;
    EXPECT_EQ (editor.dragWav.boneNumber(), bone);

    // The system drag needs a real window under the pointer. JUCE 7.0.5 makes
    // the X11 drag cursor with a GIF decoder that reads out of bounds, which
    // the sanitized build stops at, so there the drag is asked for without a
    // window and the system refuses it.
#if ! VANTORIK_UNDER_SANITIZER
    editor.setTopLeftPosition (50, 50);
    editor.addToDesktop (0);
    editor.setVisible (true);
    lite_test::pumpFor (200);
#endif

    auto& drag = editor.dragWav;
    drag.mouseDown (lite_test::mouseAt (drag, 10, 10, 10, 10));
    drag.mouseDrag (lite_test::mouseAt (drag, 15, 10, 10, 10));
    ASSERT_TRUE (drag.dragStarted);
    drag.mouseDrag (lite_test::mouseAt (drag, 40, 10, 10, 10));
    drag.mouseDrag (lite_test::mouseAt (drag, 80, 30, 10, 10));

    const auto renders = VantorikProcessor::captureFolderForTests.getSiblingFile ("VANTORIK Renders");
    const auto files = renders.findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (drag.lastRender, files[0]);
    EXPECT_TRUE (files[0].getFileName().contains (" roll " + juce::String (bone))) << files[0].getFileName();
#if ! VANTORIK_UNDER_SANITIZER
    EXPECT_TRUE (drag.lastDragTaken);
    editor.removeFromDesktop();
#endif

    // No entry holds an edited pattern: bone 0.
    processor->shuffler.stepFx[0].store (processor->shuffler.stepFx[0].load() ^ 1);
    EXPECT_EQ (drag.boneNumber(), 0);
}
