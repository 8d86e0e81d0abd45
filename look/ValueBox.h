#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small centred number under a knob that becomes a text field on a single
// click. It knows nothing of parameters: the owner writes the shown text and
// colours and parses what onValueTyped hands it. Return or a click elsewhere
// commits; Escape cancels without a call. Message thread only.
class ValueBox : public juce::Label
{
public:
    ValueBox();
    ~ValueBox() override;

    // Called with the text the user committed, when it differs from the shown one.
    std::function<void (const juce::String&)> onValueTyped;

    void textWasEdited() override;
    void editorShown (juce::TextEditor* field) override;

    // The most letters a typed value may have.
    static constexpr int maxLetters = 16;

private:
    // Narrows the field to its text and centres it, so the box never shows an
    // edit frame wider than the number.
    void fitField (juce::TextEditor& field);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBox)
};
