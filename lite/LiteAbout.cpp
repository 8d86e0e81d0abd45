#include "lite/LiteEditor.h"

LiteEditor::About::About (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::About::~About() = default;

juce::Point<float> LiteEditor::About::cardCorner() const
{
    return { (float) getWidth() / 2.0f - 160.0f, (float) getHeight() / 2.0f - 183.0f };
}

void LiteEditor::About::mouseMove (const juce::MouseEvent&)
{
    repaint();
}

void LiteEditor::About::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void LiteEditor::About::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}

void LiteEditor::About::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    g.fillAll (theme.background.withAlpha ((juce::uint8) 0xE0));
}
