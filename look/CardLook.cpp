#include "look/Card.h"

#include "look/LookFont.h"

Card::Look::Look (const Theme& theme)
    : background (theme.background),
      surface (theme.surface),
      line (theme.line),
      buttonFace (theme.buttonFace),
      text (theme.text),
      textDim (theme.textDim),
      accent (theme.accent),
      buttonOn (theme.buttonOn),
      textOnButton (theme.textOnButton)
{
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x4C));
    setColour (juce::TextEditor::highlightedTextColourId, text);
    setColour (juce::CaretComponent::caretColourId, text);
}

Card::Look::~Look() = default;

namespace
{
bool isPrimary (const juce::Component& button)
{
    return button.getComponentID() == "main";
}
} // namespace

void Card::Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool down)
{
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax ((float) button.getWidth() - 1.0f, 0.0f),
                                      juce::jmax ((float) button.getHeight() - 1.0f, 0.0f));
    const bool primary = isPrimary (button);
    const auto face = primary ? (down ? buttonOn.darker (0.15f) : buttonOn) : (button.isOver() ? background : buttonFace);
    g.setColour (face);
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (primary ? buttonOn : line);
    g.drawRoundedRectangle (box, 6.0f, 1.0f);
}

void Card::Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = LookFont::font (11.0f, true);
    auto colour = isPrimary (button) ? textOnButton : text;
    if (! button.isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * 0.5f)));
    const auto caption = button.getButtonText().toUpperCase();
    const float w = LookFont::spacedWidth (font, caption, 1.54f);
    g.setColour (colour);
    LookFont::drawSpaced (g, font, caption, ((float) button.getWidth() - w) / 2.0f,
                          (float) button.getHeight() / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f, 1.54f);
}

void Card::Look::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
}

void Card::Look::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& field)
{
    g.setColour (field.hasKeyboardFocus (true) ? text : line);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 6.0f, 1.0f);
}

juce::Rectangle<float> Card::paintCard (juce::Graphics& g, juce::Component& component, juce::Rectangle<float> area,
                                        const Look& look, const juce::String& title)
{
    g.setColour (look.background.withAlpha ((juce::uint8) 0xE0));
    g.fillRect (component.getLocalBounds());

    g.setColour (look.surface);
    g.fillRoundedRectangle (area, 12.0f);
    g.setColour (look.line);
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (area.getWidth() - 1.0f, 0.0f),
                            juce::jmax (area.getHeight() - 1.0f, 0.0f), 12.0f, 1.0f);

    const float inner = juce::jmax (area.getWidth() - 44.0f, 0.0f);
    g.setColour (look.text);
    g.setFont (LookFont::font (19.0f, true));
    g.drawText (title, juce::Rectangle<float> (area.getX() + 22.0f, area.getY() + 18.0f, inner, 26.0f),
                juce::Justification::centredLeft, true);

    return { area.getX() + 22.0f, area.getY() + 50.0f, inner, juce::jmax (area.getHeight() - 50.0f, 0.0f) };
}

float Card::panelHeight (float messageHeight, bool withText)
{
    // title 50, field 48, gap 22, buttons 30, margin 20
    return 50.0f + messageHeight + (withText ? 48.0f : 0.0f) + 22.0f + 30.0f + 20.0f;
}

void Card::closeAll (juce::Component& host)
{
    for (int i = host.getNumChildComponents(); --i >= 0;)
        if (auto* child = host.getChildComponent (i); child != nullptr && child->getComponentID().endsWith ("Card"))
            delete child;
}
