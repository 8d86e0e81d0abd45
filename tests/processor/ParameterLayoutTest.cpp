/*
 * Checks the parameter layouts that createLayout builds for its selectors 0, 1 and 2 against one
 * table of expected ids, names, kinds, ranges and defaults. Each layout is hung on a bare
 * processor, so the parameters can be read back through the JUCE classes without running any audio
 * code. Two helpers then go through a parameter in opposite directions, from plain value to shown
 * text and from typed text to plain value. The table's order matters as much as its contents,
 * because parameters are matched to rows by index.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
enum class Kind
{
    real,
    choice,
    toggle
};

// One row of the table, in plain units rather than the 0..1 a host sees. A step of 0 means a
// continuous range. The choices come last with an empty default, so rows of the other kinds can
// leave them out.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float lo, hi, step, defaultValue; // choices: index range; toggles: 0..1
    std::vector<const char*> choices = {};
};

// What a host must see, in the host's order.
const std::vector<Expected>& table()
{
    // Built once on the first call and shared by the tests, which hold references into it. In the
    // trim row the low end, -24.5, is the position shown as OFF.
    static const std::vector<Expected> t {
        { "chaos", "Chaos", Kind::real, 0, 100, 0, 25 },
        { "cut", "Cut", Kind::choice, 0, 3, 1, 2, { "Hits", "1/16", "1/8", "1/4" } },
        { "keep", "Keep", Kind::toggle, 0, 1, 1, 0 },
        { "fillevery", "Fill every", Kind::choice, 0, 4, 1, 2, { "Off", "1 bar", "2 bars", "4 bars", "8 bars" } },
        { "filllength", "Fill length", Kind::choice, 0, 2, 1, 0, { "1 beat", "2 beats", "1 bar" } },
        { "groove", "Groove", Kind::toggle, 0, 1, 1, 1 },
        { "rev", "Reverse", Kind::toggle, 0, 1, 1, 1 },
        { "pitch", "Pitch", Kind::toggle, 0, 1, 1, 1 },
        { "pan", "Pan", Kind::toggle, 0, 1, 1, 1 },
        { "filter", "Filter", Kind::toggle, 0, 1, 1, 1 },
        { "stutter", "Stutter", Kind::toggle, 0, 1, 1, 1 },
        { "volume", "Volume", Kind::toggle, 0, 1, 1, 1 },
        { "reverb", "Reverb", Kind::toggle, 0, 1, 1, 1 },
        { "delay", "Delay", Kind::toggle, 0, 1, 1, 1 },
        { "drive", "Drive", Kind::toggle, 0, 1, 1, 1 },
        { "trim", "Trim", Kind::real, -24.5f, 12, 0.1f, 0 },
        { "trackdelay", "Track delay", Kind::real, -100, 500, 0.1f, 0 },
        { "transpose", "Loop pitch", Kind::real, -12, 12, 0.01f, 0 },
        { "sens", "Sens", Kind::real, 0, 100, 0, 50 },
        { "mix", "Mix", Kind::real, 0, 100, 0, 100 },
        { "swing", "Swing", Kind::real, 50, 75, 0, 50 },
        { "bypass", "Bypass", Kind::toggle, 0, 1, 1, 0 },
    };
    return t;
}

// A bare processor to hang a layout on, so the layout is tested on its own.
struct Holder final : juce::AudioProcessor
{
    // The value tree adds the layout's parameters to this processor as it is built, which is why
    // getParameters() and tree.getParameter() find the same objects. The overrides below are only
    // what the abstract base demands.
    explicit Holder (int which) : tree (*this, nullptr, "VANTORIK", VantorikProcessor::createLayout (which)) {}
    const juce::String getName() const override { return "holder"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};

// Keeps the order in which the parameters were added, so comparing two results checks order as
// well as membership.
juce::StringArray idsOf (const juce::AudioProcessor& p)
{
    juce::StringArray ids;
    for (auto* parameter : p.getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID());
    return ids;
}

// Throws with the id in the message, so a misspelt id fails the test by name instead of ending in
// a null dereference.
juce::RangedAudioParameter& param (Holder& h, const char* id)
{
    auto* p = h.tree.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}

// The text functions of a JUCE parameter work on normalised values, so the plain value is
// converted first. The 100 is a length limit well above any text expected here.
juce::String textOf (Holder& h, const char* id, float plain)
{
    auto& p = param (h, id);
    return p.getText (p.convertTo0to1 (plain), 100);
}

// The way back: getValueForText returns a normalised value, which is turned into plain units. The
// text is read as UTF-8 because one case types the Unicode minus sign.
float typed (Holder& h, const char* id, const char* text)
{
    auto& p = param (h, id);
    return p.convertFrom0to1 (p.getValueForText (juce::String::fromUTF8 (text)));
}
} // namespace

TEST (ParameterLayout, AllTwentyTwoInHostOrderWithNamesRangesStepsAndDefaults)
{
    Holder h (0);
    const auto& params = h.getParameters();
    // This must hold before the loop, which uses the table's index on the parameter list.
    ASSERT_EQ (params.size(), (int) table().size());

    for (size_t i = 0; i < table().size(); ++i)
    {
        const auto& e = table()[i];
        SCOPED_TRACE (e.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getVersionHint(), 1);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.lo);
        EXPECT_FLOAT_EQ (range.end, e.hi);
        EXPECT_FLOAT_EQ (range.interval, e.step);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // Defaults are stored normalised, so the trip back to plain units can leave a small
        // rounding error; hence a tolerance. The next line checks that a fresh tree also starts at
        // that default.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1.0e-4);
        EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), e.defaultValue, 1.0e-4);

        // The range alone can't tell the kinds apart: a toggle and a two-way choice would both run
        // from 0 to 1 in steps of 1. The concrete JUCE class settles it.
        switch (e.kind)
        {
            case Kind::real:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (choice, nullptr);
                ASSERT_EQ (choice->choices.size(), (int) e.choices.size());
                for (int c = 0; c < choice->choices.size(); ++c)
                    EXPECT_EQ (choice->choices[c], e.choices[(size_t) c]);
                break;
            }
            case Kind::toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
        }
    }
}

TEST (ParameterLayout, SelectorsSplitTheLiteFaceFromTheHiddenSet)
{
    // The selector 1 layout keeps the order of the full table: cut, mix, bypass.
    EXPECT_EQ (idsOf (Holder (1)), juce::StringArray ({ "cut", "mix", "bypass" }));

    // The expected rest is derived from the table, so a new row lands here by itself, but the
    // count below must then be raised: 22 rows less 3 gives 19.
    juce::StringArray rest;
    for (const auto& e : table())
        if (juce::String (e.id) != "cut" && juce::String (e.id) != "mix" && juce::String (e.id) != "bypass")
            rest.add (e.id);
    ASSERT_EQ (rest.size(), 19);
    EXPECT_EQ (idsOf (Holder (2)), rest);
}

TEST (ParameterLayout, ValueTexts)
{
    Holder h (0);
    EXPECT_EQ (textOf (h, "chaos", 25), "25%");
    // Halves go to the even neighbour: 62.5 shows as 62% here, while 13.5 ms below shows as 14 ms.
    EXPECT_EQ (textOf (h, "swing", 62.5f), "62%");
    EXPECT_EQ (textOf (h, "mix", 100), "100%");
    EXPECT_EQ (textOf (h, "sens", 50), "50%");
    EXPECT_EQ (textOf (h, "trackdelay", 13.5f), "14 ms");
    EXPECT_EQ (textOf (h, "trackdelay", -100), "-100 ms");
    EXPECT_EQ (textOf (h, "trim", -24.5f), "OFF");
    EXPECT_EQ (textOf (h, "trim", -6), "-6 dB");
    EXPECT_EQ (textOf (h, "trim", 12), "+12 dB");
    EXPECT_EQ (textOf (h, "transpose", 0.5f), "+0.50 st");
    EXPECT_EQ (textOf (h, "transpose", -12), "-12 st");
    EXPECT_EQ (textOf (h, "cut", 0), "Hits");
    EXPECT_EQ (textOf (h, "fillevery", 3), "4 bars");
    EXPECT_EQ (textOf (h, "filllength", 2), "1 bar");
}

TEST (ParameterLayout, TypedTextsAndTheirFallbacks)
{
    Holder h (0);
    // Text without a number gives the parameter's default, here 25, and not the bottom of the
    // range. A readable number outside the range is clamped instead, as with swing, where 80
    // becomes 75.
    EXPECT_FLOAT_EQ (typed (h, "chaos", "abc"), 25.0f);
    EXPECT_FLOAT_EQ (typed (h, "mix", "abc"), 100.0f);
    EXPECT_FLOAT_EQ (typed (h, "sens", "abc"), 50.0f);
    EXPECT_FLOAT_EQ (typed (h, "swing", "abc"), 50.0f);
    EXPECT_FLOAT_EQ (typed (h, "swing", "80"), 75.0f);
    EXPECT_NEAR (typed (h, "chaos", "1,5"), 1.5f, 1.0e-5);
    EXPECT_FLOAT_EQ (typed (h, "trim", "abc"), 0.0f);
    EXPECT_FLOAT_EQ (typed (h, "trim", "  Mute "), -24.5f);
    EXPECT_FLOAT_EQ (typed (h, "trim", "OFF"), -24.5f);
    // The literal is split in two because a hex escape takes in every hex digit that follows;
    // joined up, the 6 would become part of the last escape.
    EXPECT_NEAR (typed (h, "trim", "\xe2\x88\x92" "6"), -6.0f, 1.0e-4);
    EXPECT_NEAR (typed (h, "trackdelay", "12.3"), 12.3f, 1.0e-3);
    EXPECT_NEAR (typed (h, "transpose", "-3.25"), -3.25f, 1.0e-4);

    // The LITE face's MIX falls back to its own starting value.
    Holder lite (1);
    EXPECT_FLOAT_EQ (typed (lite, "mix", "abc"), 40.0f);
}
