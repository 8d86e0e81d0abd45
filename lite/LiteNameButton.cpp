/*
 * Paints the name, its badge and a byline in one row, and opens the About panel on a click. Each
 * piece starts where the measured width of the one before ends, so a change of font or spacing
 * moves the rest along.
 */
#include "lite/LiteEditor.h"

#include "lite/LiteText.h"

LiteEditor::NameButton::NameButton (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::NameButton::~NameButton() = default;

void LiteEditor::NameButton::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    const auto nameFont = LookFont::font (15.0f, true);
    const float baseline = litetext::baselineCentredOn (nameFont, (float) getHeight() / 2.0f);
    const float nameWidth = LookFont::spacedWidth (nameFont, "VANTORIK", 4.5f);

    g.setColour (theme.text);
    LookFont::drawSpaced (g, nameFont, "VANTORIK", 6.0f, baseline, 4.5f);
    if (isMouseOver())
        g.fillRect (6.0f, baseline + 3.0f, nameWidth, 1.0f);

    const auto badgeFont = LookFont::font (9.5f, true);
    // The 12 extra units are 6 of padding on each side of the text; a height of 14 with a corner
    // of 7 makes a pill.
    const juce::Rectangle<float> badge (6.0f + nameWidth + 7.0f, baseline - 11.0f,
                                        LookFont::spacedWidth (badgeFont, "LITE", 1.9f) + 12.0f, 14.0f);
    g.setColour (theme.accent);
    g.drawRoundedRectangle (badge, 7.0f, 1.0f);
    LookFont::drawSpaced (g, badgeFont, "LITE", badge.getX() + 6.0f,
                          litetext::baselineCentredOn (badgeFont, badge.getY() + 7.0f), 1.9f);

    g.setColour (theme.textDim);
    LookFont::drawSpaced (g, LookFont::font (10.0f, false), "by quenmarro", badge.getRight() + 7.0f, baseline, 0.8f);
}

void LiteEditor::NameButton::mouseUp (const juce::MouseEvent& e)
{
    // The release comes here even when the mouse has left the button, so letting go outside
    // cancels the click.
    if (! getLocalBounds().toFloat().contains (e.position))
        return;
    owner->about.setVisible (true);
    owner->about.toFront (false);
}
