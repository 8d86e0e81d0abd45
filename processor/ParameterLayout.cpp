#include "processor/Params.h"
#include "processor/PluginProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Every ID carries version hint 1; hosts key automation on it.
juce::ParameterID idOf (const char* id)
{
    return { id, 1 };
}

juce::StringArray namesOf (const auto& table)
{
    juce::StringArray names;
    for (const auto* name : table)
        names.add (name);
    return names;
}

void addSwitch (ParameterList& list, const char* id, const char* name, bool on)
{
    list.push_back (std::make_unique<juce::AudioParameterBool> (idOf (id), name, on));
}

void addChoice (ParameterList& list, const char* id, const char* name, const juce::StringArray& choices, int index)
{
    list.push_back (std::make_unique<juce::AudioParameterChoice> (idOf (id), name, choices, index));
}

// A 0..100-style amount shown as a whole percent. Text that does not read
// sends the knob back to its default rather than leaving it where it was.
void addPercent (ParameterList& list, const char* id, const char* name, float lo, float hi, float defaultValue,
                 std::optional<float> (*parse) (const juce::String&))
{
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction ([] (float v, int) { return Params::formatPercent (v); })
                                .withValueFromStringFunction ([parse, defaultValue] (const juce::String& text)
                                                              { return parse (text).value_or (defaultValue); });
    list.push_back (std::make_unique<juce::AudioParameterFloat> (idOf (id), name, juce::NormalisableRange<float> (lo, hi),
                                                                 defaultValue, attributes));
}

// mixDefault: the LITE edition declares its starting MIX as MIX's default,
// because LV2 hosts put every port to its declared default after loading,
// over whatever the constructor set.
ParameterList allParameters (float mixDefault)
{
    ParameterList list;
    addPercent (list, "chaos", "Chaos", 0.0f, 100.0f, 25.0f, &Params::parseChaos);
    addChoice (list, "cut", "Cut", namesOf (Params::cutNames), 2);
    addSwitch (list, "keep", "Keep", false);
    addChoice (list, "fillevery", "Fill every", namesOf (Params::fillEveryNames), 2);
    addChoice (list, "filllength", "Fill length", namesOf (Params::fillLengthNames), 0);
    addSwitch (list, "groove", "Groove", true);
    addSwitch (list, "rev", "Reverse", true);
    addSwitch (list, "pitch", "Pitch", true);
    addSwitch (list, "pan", "Pan", true);
    addSwitch (list, "filter", "Filter", true);
    addSwitch (list, "stutter", "Stutter", true);
    addSwitch (list, "volume", "Volume", true);
    addSwitch (list, "reverb", "Reverb", true);
    addSwitch (list, "delay", "Delay", true);
    addSwitch (list, "drive", "Drive", true);

    list.push_back (std::make_unique<juce::AudioParameterFloat> (
        idOf ("trim"), "Trim", juce::NormalisableRange<float> (Params::trimLowest, 12.0f, 0.1f), 0.0f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float v, int) { return Params::formatTrim (v); })
            .withValueFromStringFunction ([] (const juce::String& text) { return Params::parseTrim (text).value_or (0.0f); })));

    // Typed text for these two is the framework's plain number read.
    list.push_back (std::make_unique<juce::AudioParameterFloat> (
        idOf ("trackdelay"), "Track delay", juce::NormalisableRange<float> (-100.0f, 500.0f, 0.1f), 0.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float v, int) { return Params::formatMs (v); })));
    list.push_back (std::make_unique<juce::AudioParameterFloat> (
        idOf ("transpose"), "Loop pitch", juce::NormalisableRange<float> (-12.0f, 12.0f, 0.01f), 0.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float v, int) { return Params::formatSemis (v); })));

    addPercent (list, "sens", "Sens", 0.0f, 100.0f, 50.0f, &Params::parseChaos);
    addPercent (list, "mix", "Mix", 0.0f, 100.0f, mixDefault, &Params::parseChaos);
    addPercent (list, "swing", "Swing", 50.0f, 75.0f, 50.0f, &Params::parseSwing);
    addSwitch (list, "bypass", "Bypass", false);
    return list;
}

// The LITE window shows only these; the rest live in its hidden set.
bool onLiteFace (const juce::String& id)
{
    return id == "cut" || id == "mix" || id == "bypass";
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VantorikProcessor::createLayout (int which)
{
    Layout layout;
    for (auto& parameter : allParameters (which == 1 ? Params::liteMix : 100.0f))
    {
        const auto face = onLiteFace (parameter->getParameterID());
        if (which == 0 || (which == 1 && face) || (which == 2 && ! face))
            layout.add (std::move (parameter));
    }
    return layout;
}
