/*
 * Opens the window and checks its start size, that controls belong to the content component but
 * the tip window to the editor itself, and that the timer runs.
 */
#include "EditorRig.h"

using editor_test::EditorRig;

TEST (EditorWindow, OpensAtTheDesignSizeWithEveryControlInsideTheContent)
{
    EditorRig rig;
    auto& editor = rig.open();

    EXPECT_EQ (editor.getWidth(), 848);
    EXPECT_EQ (editor.getHeight(), 656);
    EXPECT_EQ (editor.content.getComponentID(), "content");
    EXPECT_EQ (editor.chaosKnob.getParentComponent(), &editor.content);
    EXPECT_EQ (editor.tipWindow.getParentComponent(), &editor);
    EXPECT_TRUE (editor.isTimerRunning());
}
