/*
 * Pins down the window's geometry: where the controls sit in the simple and the advanced view,
 * which corner style the joined buttons get, and the front-to-back order of the components. The
 * positions live in one table of expected rectangles, and each row carries a function that fetches
 * its component from whichever editor is open. The first test walks that table once per view,
 * while the other two compare fixed lists with a freshly opened window. Moving, adding or
 * reordering a control means changing the matching list here.
 */
#include "EditorRig.h"

using namespace editor_test;
using R = juce::Rectangle<int>;

namespace
{
struct Where
{
    const char* name;
    // A function rather than a pointer, because the table is built without an editor and is used
    // with a new window for each view.
    std::function<juce::Component& (VantorikEditor&)> component;
    R simple;   // empty: hidden in the simple view
    // An empty rectangle would mean hidden here too. A filled one checks the position only, not
    // that the component is visible: "about" has bounds here although the panel is expected to be
    // closed.
    R advanced;
};

std::vector<Where> table()
{
    // Makes a finder for a component ID. It keeps only the pointer, so the text must outlive the
    // table, as the literals below do, and the ID must exist under content because the result of
    // find is dereferenced.
    auto id = [] (const char* componentId)
    {
        // The return type has to be spelled out: a deduced one would drop the reference and try to
        // return a Component by value, which cannot be copied.
        return [componentId] (VantorikEditor& e) -> juce::Component& { return *find (e.content, componentId); };
    };
    // Neighbouring buttons overlap by one unit so that their edges merge: the cut buttons are 25
    // high but 24 apart, and the effect buttons are 25 wide at x 155 and 179. "drive" spans both
    // columns, 155 + 49 = 179 + 25. A knob and its value box share a centre: in the simple view
    // "chaos" has 226 + 48 = 274 and its box 214 + 60 = 274.
    return {
        { "dark", [] (VantorikEditor& e) -> juce::Component& { return e.darkButton; }, { 782, 49, 26, 26 }, { 782, 49, 26, 26 } },
        { "random", [] (VantorikEditor& e) -> juce::Component& { return e.randomButton; }, { 740, 49, 26, 26 }, { 740, 49, 26, 26 } },
        { "next", [] (VantorikEditor& e) -> juce::Component& { return e.nextButton; }, { 706, 49, 26, 26 }, { 706, 49, 26, 26 } },
        { "prev", [] (VantorikEditor& e) -> juce::Component& { return e.prevButton; }, { 480, 49, 26, 26 }, { 480, 49, 26, 26 } },
        { "title", [] (VantorikEditor& e) -> juce::Component& { return e.loopTitle; }, { 510, 40, 192, 44 }, { 510, 40, 192, 44 } },
        { "kindtag", id ("kindtag"), { 556, 82, 100, 16 }, { 556, 82, 100, 16 } },
        { "advanced", id ("advanced"), { 384, 49, 84, 26 }, { 384, 49, 84, 26 } },
        { "aboutlogo", id ("aboutlogo"), { 36, 36, 268, 52 }, { 36, 36, 268, 52 } },
        { "display", id ("display"), { 40, 116, 768, 236 }, { 40, 116, 672, 236 } },
        { "pile", [] (VantorikEditor& e) -> juce::Component& { return e.bonePile; }, { 40, 362, 768, 32 }, { 40, 362, 768, 32 } },
        { "cut:0", id ("cut:0"), {}, { 67, 422, 66, 25 } },
        { "cut:1", id ("cut:1"), {}, { 67, 446, 66, 25 } },
        { "cut:2", id ("cut:2"), {}, { 67, 470, 66, 25 } },
        { "cut:3", id ("cut:3"), {}, { 67, 494, 66, 25 } },
        { "sens", id ("sens"), {}, { 39, 424, 16, 93 } },
        { "chaos", id ("chaos"), { 226, 432, 96, 96 }, { 222, 432, 96, 96 } },
        { "value:chaos", id ("value:chaos"), { 214, 538, 120, 24 }, { 210, 538, 120, 24 } },
        { "swing", id ("swing"), {}, { 376, 432, 96, 96 } },
        { "value:swing", id ("value:swing"), {}, { 364, 538, 120, 24 } },
        { "mix", id ("mix"), { 526, 432, 96, 96 }, { 530, 432, 96, 96 } },
        { "value:mix", id ("value:mix"), { 514, 538, 120, 24 }, { 518, 538, 120, 24 } },
        { "mixwith", id ("mixwith"), { 514, 582, 120, 16 }, { 518, 582, 120, 16 } },
        { "fill", id ("fill"), {}, { 621, 582, 220, 16 } },
        { "trim", id ("trim"), {}, { 750, 124, 24, 64 } },
        { "value:trim", id ("value:trim"), {}, { 716, 192, 92, 24 } },
        { "transpose", id ("transpose"), {}, { 741, 254, 43, 43 } },
        { "value:transpose", id ("value:transpose"), {}, { 716, 303, 92, 24 } },
        { "pitch toggle", id ("pitch"), {}, { 155, 422, 25, 24 } },
        { "rev", id ("rev"), {}, { 179, 422, 25, 24 } },
        { "pan", id ("pan"), {}, { 155, 445, 25, 24 } },
        { "filter", id ("filter"), {}, { 179, 445, 25, 24 } },
        { "stutter", id ("stutter"), {}, { 155, 468, 25, 24 } },
        { "volume", id ("volume"), {}, { 179, 468, 25, 24 } },
        { "delay", id ("delay"), {}, { 155, 491, 25, 24 } },
        { "reverb", id ("reverb"), {}, { 179, 491, 25, 24 } },
        { "drive", id ("drive"), {}, { 155, 514, 49, 24 } },
        { "about", id ("about"), {}, { 0, 0, 848, 656 } },
    };
}
} // namespace

// Resizes to 1272 x 984, which is 1.5 times the design size of 848 x 656, and still expects the
// unscaled numbers, since getBounds leaves a component's transform out.
TEST (EditorLayout, EveryControlSitsWhereTheViewPutsIt)
{
    for (const bool advanced : { false, true })
    {
        EditorRig rig;
        // Set before open(), so the window has to come up in the right view without a call to
        // applyView.
        rig.processor->advanced = advanced;
        auto& editor = rig.open();
        // Scaling never moves a control inside the design space.
        editor.setSize (1272, 984);

        for (const auto& w : table())
        {
            SCOPED_TRACE (juce::String (w.name) + (advanced ? " (ADVANCED)" : " (simple)"));
            auto& c = w.component (editor);
            const auto expected = advanced ? w.advanced : w.simple;
            // Only the visibility counts for a hidden control; whatever bounds it has are ignored.
            if (expected.isEmpty())
            {
                EXPECT_FALSE (c.isVisible());
                continue;
            }
            // Bounds are relative to the parent, so the numbers only have a meaning together with
            // the parent check that follows.
            EXPECT_EQ (c.getBounds(), expected);
            EXPECT_EQ (c.getParentComponent() == &editor.content || c.getParentComponent() == &editor.loopDisplay, true);
        }

        // GROOVE is centred on x 731 at its ideal width plus 24.
        const int gw = editor.grooveButton.idealWidth() + 24;
        // The width comes from the button itself, so this one cannot be a fixed row in the table.
        // The halving is integer division: a width of 85 gives x = 731 - 42 = 689.
        if (advanced)
            EXPECT_EQ (editor.grooveButton.getBounds(), R (731 - gw / 2, 462, gw, 36));
        EXPECT_FALSE (editor.aboutPanel.isVisible());
        EXPECT_FALSE (editor.updateButton.isVisible());
    }
}

TEST (EditorLayout, EffectGridCornersJoinTheButtons)
{
    EditorRig rig;
    auto& editor = rig.open();
    // Only the outer corners of the grid have a style of their own: the two buttons of the top row
    // take one corner each, and the wide "drive" takes the whole bottom edge.
    const std::pair<const char*, int> corners[] {
        { "pitch", SrButton::topLeft }, { "rev", SrButton::topRight }, { "pan", SrButton::none },
        { "filter", SrButton::none },  { "stutter", SrButton::none }, { "volume", SrButton::none },
        { "delay", SrButton::none },   { "reverb", SrButton::none },  { "drive", SrButton::bottom },
    };
    for (const auto& [id, style] : corners)
        EXPECT_EQ (editor.fxButton (id)->cornerStyle, style) << id;

    // Top to bottom, in the index order of cutButtons.
    const int cutStyles[] { SrButton::top, SrButton::none, SrButton::none, SrButton::bottom };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (editor.cutButtons[i]->cornerStyle, cutStyles[i]);
}

TEST (EditorLayout, StackingOrderInsideTheContent)
{
    EditorRig rig;
    auto& e = rig.open();
    // JUCE paints children from index 0 upwards, so a later entry lies in front of an earlier one
    // where they overlap.
    std::vector<juce::Component*> expected { &e.prevButton, &e.nextButton, &e.randomButton, &e.darkButton,
                                             &e.loopTitle, &e.loopDisplay, &e.bonePile };
    for (auto* b : e.cutButtons)
        expected.push_back (b);
    expected.push_back (&e.grooveButton);
    // The order counts here, with "delay" ahead of "reverb", unlike in tests that look the buttons
    // up by ID.
    for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "delay", "reverb", "drive" })
        expected.push_back (e.fxButton (id));
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (juce::Component* c : { (juce::Component*) &e.chaosKnob, (juce::Component*) &e.chaosBox,
                                (juce::Component*) &e.swingKnob, (juce::Component*) &e.swingBox,
                                (juce::Component*) &e.mixKnob, (juce::Component*) &e.mixBox,
                                (juce::Component*) &e.pitchKnob, (juce::Component*) &e.pitchBox,
                                (juce::Component*) &e.trimSlider, (juce::Component*) &e.trimBox,
                                (juce::Component*) &e.sensSlider, (juce::Component*) &e.aboutHotspot,
                                (juce::Component*) &e.aboutPanel, (juce::Component*) &e.advancedButton,
                                (juce::Component*) &e.updateButton, (juce::Component*) &e.kindTag,
                                (juce::Component*) &e.fillTag, (juce::Component*) &e.mixWithTag })
        expected.push_back (c);

    const auto& children = e.content.getChildren();
    // Stops before the comparison by index when a child was added or removed, as the positions
    // would no longer match up.
    ASSERT_EQ ((size_t) children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (children[(int) i], expected[i]) << "position " << i;

    // Above the content: the tip window and the resize corner, on the window.
    EXPECT_EQ (e.tipWindow.getParentComponent(), &e);
    // A higher index is nearer the front, so tips are drawn over the scaled content.
    EXPECT_GT (e.getIndexOfChildComponent (&e.tipWindow), e.getIndexOfChildComponent (&e.content));
}
