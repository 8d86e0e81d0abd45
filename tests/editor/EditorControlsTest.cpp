/*
 * Opens the plugin window on a real processor and checks its controls from both sides: the texts,
 * icons and tooltips they carry, and the parameter values they leave behind. Every test builds its
 * own EditorRig, which clears the settings first, so nothing carries over from one test to the
 * next. Input goes in by a posted click, by direct calls to a slider's mouse handlers or by a
 * box's typed-text callback. Results are read back through plain(), in the parameter's own units
 * rather than as 0..1.
 */
#include "EditorRig.h"

#include "../look/MessageLoop.h"
#include "processor/Params.h"

using namespace editor_test;

namespace
{
// The watch list for snapshot(): a parameter that is not named here can move without any toggle
// test noticing, so a new one has to be added by hand.
const char* const allParameters[] { "chaos", "cut", "keep", "fillevery", "filllength", "groove", "rev", "pitch",
                                    "pan", "filter", "stutter", "volume", "reverb", "delay", "drive", "trim",
                                    "trackdelay", "transpose", "sens", "mix", "swing", "bypass" };

// Takes the current plain values into a map keyed by ID, so two calls around an action can be
// compared entry by entry. The values are copies and do not follow later changes.
std::map<juce::String, float> snapshot (VantorikProcessor& p)
{
    std::map<juce::String, float> values;
    for (const char* id : allParameters)
        values[id] = plain (p, id);
    return values;
}
} // namespace

TEST (EditorControls, ButtonsCarryTheirTextsTooltipsAndIds)
{
    EditorRig rig;
    auto& e = rig.open();

    struct Row
    {
        SrButton* button;
        const char* text;
        SrButton::Icon icon;
        const char* id;
        // A null tip leaves the tooltip unchecked in the loop; for reverb and delay only the
        // opening words are compared after it.
        const char* tip;
    };
    const Row rows[] {
        { &e.prevButton, "Previous loop", SrButton::Icon::prev, "", "Previous loop" },
        { &e.nextButton, "Next loop", SrButton::Icon::next, "", "Next loop" },
        { &e.randomButton, "Random loop", SrButton::Icon::dice, "", "Random loop from the folder" },
        { &e.darkButton, "Dark mode", SrButton::Icon::moon, "", "Dark mode" },
        { &e.advancedButton, "Advanced", SrButton::Icon::none, "advanced", nullptr },
        { &e.updateButton, "Update", SrButton::Icon::none, "update", nullptr },
        { e.cutButtons[0], "Hits", SrButton::Icon::none, "cut:0", "Cut at every hit" },
        { e.cutButtons[1], "1/16", SrButton::Icon::none, "cut:1", "Cut every 1/16 note" },
        { e.cutButtons[2], "1/8", SrButton::Icon::none, "cut:2", "Cut every 1/8 note" },
        { e.cutButtons[3], "1/4", SrButton::Icon::none, "cut:3", "Cut every 1/4 note" },
        { &e.grooveButton, "Groove", SrButton::Icon::none, "groove", nullptr },
        { e.fxButton ("rev"), "Rev", SrButton::Icon::reverse, "rev", nullptr },
        { e.fxButton ("pitch"), "Pitch", SrButton::Icon::pitch, "pitch", nullptr },
        { e.fxButton ("pan"), "Pan", SrButton::Icon::pan, "pan", nullptr },
        { e.fxButton ("filter"), "Filter", SrButton::Icon::filter, "filter", nullptr },
        { e.fxButton ("stutter"), "Stutter", SrButton::Icon::stutter, "stutter", nullptr },
        { e.fxButton ("volume"), "Volume", SrButton::Icon::volume, "volume", nullptr },
        { e.fxButton ("reverb"), "Reverb", SrButton::Icon::reverb, "reverb", nullptr },
        { e.fxButton ("delay"), "Delay", SrButton::Icon::delay, "delay", nullptr },
        { e.fxButton ("drive"), "Drive", SrButton::Icon::drive, "drive", nullptr },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        // Ends the test on a null button, because the lines below dereference it.
        ASSERT_NE (r.button, nullptr);
        EXPECT_EQ (r.button->getButtonText(), r.text);
        EXPECT_EQ (r.button->icon, r.icon);
        EXPECT_EQ (r.button->getComponentID(), r.id);
        if (r.tip != nullptr)
            EXPECT_EQ (r.button->getTooltip(), r.tip);
    }
    EXPECT_TRUE (e.randomButton.accentStyle);
    EXPECT_TRUE (e.updateButton.accentStyle);
    EXPECT_EQ (e.grooveButton.label, "Groove");
    EXPECT_FLOAT_EQ (e.grooveButton.textHeight, 13.0f);
    EXPECT_TRUE (e.fxButton ("reverb")->getTooltip().startsWith ("REVERB: "));
    EXPECT_TRUE (e.fxButton ("delay")->getTooltip().startsWith ("DELAY: "));
    EXPECT_TRUE (e.trimSlider.getTooltip().contains ("(\"off\" too). Double-click = 0 dB"));
    EXPECT_EQ (e.aboutHotspot.getTooltip(), "About VANTORIK");
    EXPECT_EQ (e.loopTitle.getTooltip(), "Choose a loop or a folder");
    EXPECT_EQ (e.aboutPanel.tips.getComponentID(), "aboutTips");
    // An absent property reads as a void var, which converts to false, so this also fails when the
    // property was never set.
    EXPECT_TRUE (e.pitchKnob.getProperties()["bipolar"]);
}

// Each effect toggle drives exactly the parameter of its own ID, whatever
// order the lists of buttons, rows and attachments are in.
TEST (EditorControls, EveryToggleFlipsExactlyItsOwnParameter)
{
    EditorRig rig;
    auto& e = rig.open();
    // The flag is changed after the window was built, so applyView has to follow it. The effect
    // toggles are hidden in the simple view.
    rig.processor->advanced = true;
    e.applyView();

    for (const char* id : { "groove", "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay", "drive" })
    {
        SCOPED_TRACE (id);
        // The cast gives null both for an unknown ID and for a component of another type, so the
        // check below covers the two cases.
        auto* b = dynamic_cast<SrButton*> (find (e.content, id));
        ASSERT_NE (b, nullptr);
        // Taken afresh in each pass, because the toggles flipped earlier are not put back.
        const auto before = snapshot (*rig.processor);
        // triggerClick only posts a message. Without running the queue on the next line, the
        // second snapshot would be taken before the click had any effect.
        b->triggerClick();
        look_test::runPendingMessages();

        const auto after = snapshot (*rig.processor);
        // A toggle holds 0 or 1, so a flip is 1 - value: 1 becomes 0 and 0 becomes 1. The other
        // entries must come back unchanged, and a failure names the one that moved.
        for (const auto& [param, value] : before)
            if (param == id)
                EXPECT_FLOAT_EQ (after.at (param), 1.0f - value);
            else
                EXPECT_FLOAT_EQ (after.at (param), value) << param << " moved";
        EXPECT_EQ (b->getToggleState(), after.at (id) > 0.5f);
    }
}

TEST (EditorControls, DoubleAndAltClicksReturnTheDefaults)
{
    EditorRig rig;
    auto& e = rig.open();
    struct Row
    {
        juce::Slider* slider;
        const char* id;
        // The value set before the click and the default expected after it. The two must differ,
        // or a click that does nothing would pass.
        float other, home;
    };
    const Row rows[] {
        { &e.chaosKnob, "chaos", 80.0f, 25.0f },      { &e.swingKnob, "swing", 70.0f, 50.0f },
        { &e.mixKnob, "mix", 10.0f, 100.0f },          { &e.pitchKnob, "transpose", 5.0f, 0.0f },
        { &e.trimSlider, "trim", -6.0f, 0.0f },        { &e.sensSlider, "sens", 90.0f, 50.0f },
    };
    // SENS takes input only while CUT cuts at every hit.
    setPlain (*rig.processor, "cut", 0.0f);
    // Called by hand so the window takes up the new cut value before the first click, without
    // waiting for its timer.
    e.refreshTexts();
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        setPlain (*rig.processor, r.id, r.other);
        r.slider->mouseDoubleClick (mouse (*r.slider, 5, 5, left, 2));
        EXPECT_NEAR (plain (*rig.processor, r.id), r.home, 1e-3);

        // The double-click has just brought the value home, so it is moved away again; otherwise
        // the Alt-click would have nothing to prove.
        setPlain (*rig.processor, r.id, r.other);
        r.slider->mouseDown (mouse (*r.slider, 5, 5, leftAlt));
        r.slider->mouseUp (mouse (*r.slider, 5, 5, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
        EXPECT_NEAR (plain (*rig.processor, r.id), r.home, 1e-3);
    }
    EXPECT_EQ (&e.chaosKnob.getLookAndFeel(), (juce::LookAndFeel*) &e.knobLook);
    EXPECT_EQ (&e.sensSlider.getLookAndFeel(), (juce::LookAndFeel*) &e.knobLook);
    EXPECT_EQ (e.chaosKnob.getMouseDragSensitivity(), 220);
    EXPECT_EQ (e.pitchKnob.getMouseDragSensitivity(), 160);
}

TEST (EditorControls, TypedValuesReachTheHostThroughTheBoxes)
{
    EditorRig rig;
    auto& e = rig.open();
    // U+2212, the typographic minus sign, which is a different character from the ASCII hyphen.
    // The swing row types the hyphen, so both forms are covered.
    const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    struct Row
    {
        ValueBox* box;
        const char* id;
        juce::String typed;
        float expected;
    };
    // The order of the rows matters, because text without a number must leave the value as it was:
    // "abc" expects the 12 that "20" was limited to, and "lots" expects the 42 typed just before
    // it. The other rows cover rounding to two decimals (-3.456 gives -3.46), a decimal comma, a
    // trailing unit and the word "off", which gives -24.5.
    const Row rows[] {
        { &e.pitchBox, "transpose", minus + "3.456", -3.46f }, { &e.pitchBox, "transpose", "3,5", 3.5f },
        { &e.pitchBox, "transpose", "20", 12.0f },             { &e.pitchBox, "transpose", "abc", 12.0f },
        { &e.swingBox, "swing", "-3", 50.0f },                 { &e.swingBox, "swing", "66 %", 66.0f },
        { &e.chaosBox, "chaos", "42", 42.0f },                 { &e.chaosBox, "chaos", "lots", 42.0f },
        { &e.mixBox, "mix", "150", 100.0f },                   { &e.trimBox, "trim", "off", -24.5f },
        { &e.trimBox, "trim", minus + "6", -6.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.typed);
        EXPECT_EQ (r.box->getComponentID(), juce::String ("value:") + r.id);
        // A callback that is not set ends the test here instead of being called. Calling it
        // directly leaves the box's own text editing out of the test.
        ASSERT_TRUE (r.box->onValueTyped != nullptr);
        r.box->onValueTyped (r.typed);
        EXPECT_NEAR (plain (*rig.processor, r.id), r.expected, 1e-4);
    }
}
