#include "tests/editor/EditorRig.h"

#include "engine/Log.h"
#include "services/ServiceThreads.h"
#include "support/TempHome.h"
#include "tests/services/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// Real clicks from the X server, sent by xdotool at the controls' places on
// the screen, so the whole road from the display server to the actions runs.
bool xclick (juce::Point<int> where)
{
    juce::ChildProcess xdotool;
    if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (where.x), juce::String (where.y),
                                             "click", "1" },
                         0))
        return false;
    return xdotool.waitForProcessToFinish (10000) && xdotool.getExitCode() == 0;
}

bool haveXdotool()
{
    juce::ChildProcess probe;
    return probe.start (juce::StringArray { "xdotool", "version" }, 0) && probe.waitForProcessToFinish (5000)
        && probe.getExitCode() == 0;
}

TEST (EditorXClicks, ThruCaptureAdvancedAndCutFromRealXEvents)
{
    if (! haveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup-deps.sh installs it)";

    testing_support::TempFolder temp { "xclicks" };
    Log::fileForTests = temp.file ("test.log");
    {
        editor_test::EditorRig rig;
        auto& editor = rig.open();
        auto& proc = *rig.processor;
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return editor.isShowing() && editor.getPeer() != nullptr; }));
        testing_support::pumpUntil ([] { return false; }, 300); // let the window map

        // ctest runs this on an X server of its own; on a shared one a
        // window another process maps later can lie over this one and take
        // the click. So the window is raised before every click, and a click
        // that changed nothing within two seconds (it went to another window)
        // is sent again; a click that landed acts within milliseconds.
        auto click = [&] (juce::Component& c, const std::function<bool()>& done)
        {
            for (int attempt = 0; attempt < 4; ++attempt)
            {
                editor.toFront (false);
                testing_support::pumpUntil ([] { return false; }, 50);
                EXPECT_TRUE (xclick (c.getScreenBounds().getCentre())) << c.getComponentID() << " at " << c.getScreenBounds().toString();
                if (testing_support::pumpUntil (done, 2000))
                    return true;
            }
            return false;
        };
        auto logHas = [] (const char* text) { return [text] { return Log::fileForTests.loadFileAsString().contains (text); }; };

        EXPECT_TRUE (click (editor.loopDisplay.thruButton, [&] { return proc.thru.load(); }));
        EXPECT_TRUE (click (editor.loopDisplay.captureButton, logHas ("Move: CAPTURE clicked: finish the bar")));
        EXPECT_TRUE (click (editor.advancedButton, [&] { return proc.advanced && editor.showsAdvanced(); }));
        ASSERT_TRUE (editor.cutButtons[0]->isShowing());
        EXPECT_TRUE (click (*editor.cutButtons[0], [&] { return proc.cutIndex() == 0; }));
        EXPECT_TRUE (editor.cutButtons[0]->getToggleState());
        editor.removeFromDesktop();
    }
    EXPECT_TRUE (ServiceThreads::waitUntilIdle (10000));
    testing_support::pumpPending();
    Log::fileForTests = juce::File();
}
} // namespace
