/*
 * Sizes and paints popup menus in the owner's current palette. The menu asks for font, border and
 * item sizes first, then draws into the areas that result. The two halves share numbers that no
 * constant ties together: the 58 units added to a text's width must cover the insets and indents
 * used when the item is drawn, and section headers repeat the item's text indent.
 */
#include "look/MenuLook.h"

#include "look/LookFont.h"

// Keeps only a reference, so the owner must outlive this look: background, items and headers all
// ask it for the theme when drawn.
MenuLook::MenuLook (LookOwner& ownerToUse) : owner (ownerToUse) {}

MenuLook::~MenuLook() = default;

// Serves both measuring and drawing; a different font in one of the two would leave item texts
// squeezed or with stray room.
juce::Font MenuLook::getPopupMenuFont()
{
    return LookFont::font (15.0f, false);
}

int MenuLook::getPopupMenuBorderSize()
{
    return 6;
}

void MenuLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& theme = owner.theme();
    g.fillAll (theme.background);
    g.setColour (theme.line);
    g.drawRect (0, 0, width, height, 1);
}

// A text 80 wide gives an item 138 wide. Drawing insets that by 3 on each side, starts the text at
// 27 and, with a sub-menu arrow, ends it at 113, which leaves 86 for the 80.
void MenuLook::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                          int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 11;
        return;
    }
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (getPopupMenuFont(), text, 0.0f, 0.0f);
    // Room for the tick on the left and the sub-menu arrow on the right.
    idealWidth = juce::roundToInt (arrangement.getBoundingBox (0, -1, true).getWidth()) + 58;
    idealHeight = juce::jmax (standardHeight, 26);
}

void MenuLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                  bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                  const juce::String& text, const juce::String&, const juce::Drawable*,
                                  const juce::Colour* textColour)
{
    const auto& theme = owner.theme();
    if (isSeparator)
    {
        g.setColour (theme.line);
        g.fillRect (juce::Rectangle<float> ((float) area.getX() + 10.0f, (float) (area.getY() + area.getHeight() / 2) - 0.5f,
                                            (float) area.getWidth() - 20.0f, 1.0f));
        return;
    }

    const juce::Rectangle<float> r ((float) area.getX() + 3.0f, (float) area.getY() + 1.0f,
                                    (float) juce::jmax (area.getWidth() - 6, 0), (float) juce::jmax (area.getHeight() - 2, 0));

    if (isHighlighted && isActive)
    {
        g.setColour (theme.surface);
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (theme.line);
        // Moved in by half the 1-unit stroke, so the outline stays within the filled shape.
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                juce::jmax (r.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);
    }

    if (isTicked)
    {
        g.setColour (theme.accent);
        g.fillEllipse (r.getX() + 12.0f - 3.5f, r.getCentreY() - 3.5f, 7.0f, 7.0f);
    }

    const auto dimmed = theme.textDim.withAlpha ((juce::uint8) 0x73);
    // The caller's colour counts for active items only; inactive ones take the dim text at 0x73 of
    // 255, about 45 %.
    g.setColour (isActive ? (textColour != nullptr ? *textColour : theme.text) : dimmed);
    g.setFont (getPopupMenuFont());
    // The text starts 24 units in whether or not the item is ticked.
    const float textLeft = r.getX() + 24.0f;
    const float textRight = r.getRight() - (hasSubMenu ? 22.0f : 10.0f);
    g.drawFittedText (text, juce::roundToInt (textLeft), juce::roundToInt (r.getY()),
                      juce::roundToInt (juce::jmax (textRight - textLeft, 0.0f)), juce::roundToInt (r.getHeight()),
                      juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        const float cy = r.getCentreY();
        const float rx = r.getRight();
        juce::Path arrow;
        arrow.startNewSubPath (rx - 14.0f, cy - 4.0f);
        arrow.lineTo (rx - 10.0f, cy);
        arrow.lineTo (rx - 14.0f, cy + 4.0f);
        g.setColour (isActive ? theme.textDim : dimmed);
        g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void MenuLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name)
{
    const auto font = LookFont::font (11.0f, false);
    g.setColour (owner.theme().textDim);
    // Centred in the area below a 4-unit top margin.
    const float baseline = (float) area.getY() + 4.0f + (float) (area.getHeight() - 4) / 2.0f
                           + (font.getAscent() - font.getDescent()) / 2.0f;
    // 27 is the item's 3-unit inset plus its 24-unit text indent, so headers line up with the
    // items below them.
    LookFont::drawSpaced (g, font, name.toUpperCase(), (float) area.getX() + 27.0f, baseline, 1.54f);
}
