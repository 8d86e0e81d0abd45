/*
 * Turns a label into a number box edited in place. Opening the editor strips its frame, fits it to
 * the text and hooks its changes so that it is fitted again on each edit; a committed change goes
 * to the owner's callback, if one is set.
 */
#include "look/ValueBox.h"

#include "look/LookFont.h"

ValueBox::ValueBox() : juce::Label ({}, {})
{
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setBorderSize (juce::BorderSize<int> (0, 2, 0, 2));
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setFont (LookFont::font (19.0f, true));
}

ValueBox::~ValueBox() = default;

void ValueBox::textWasEdited()
{
    if (onValueTyped)
        onValueTyped (getText());
}

void ValueBox::editorShown (juce::TextEditor* field)
{
    if (field == nullptr)
        return;

    field->setJustification (juce::Justification::centred);
    field->setInputRestrictions (maxLetters);
    field->setIndents (2, 0);
    field->applyFontToAllText (getFont());
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        field->setColour (id, juce::Colours::transparentBlack);

    fitField (*field);
    // The label owns the field, so the field never outlives this box.
    field->onTextChange = [this, field] { fitField (*field); };
    field->selectAll();
}

void ValueBox::fitField (juce::TextEditor& field)
{
    const auto text = field.getText();
    // An empty field is measured as "0" so that it keeps room for the caret.
    const auto measured = (int) std::ceil (getFont().getStringWidthFloat (text.isEmpty() ? juce::String ("0") : text));
    // In a box 60 wide, a text of 30 gives a field of 38 placed at 11; long texts stop at the
    // box's width.
    const int width = measured < 8 ? 16 : juce::jmin (measured + 8, getWidth());
    field.setBounds ((getWidth() - width) / 2, 0, width, getHeight());
}
