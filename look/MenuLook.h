#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the full window's popup menu: a themed background with a thin outline,
// items with a rounded highlight, a dot as the tick, letter-spaced capital
// section headers and a drawn sub-menu arrow. The palette is asked of the owner
// at every draw, so a menu opened after a theme switch shows the new one.
// Message thread only.
class MenuLook : public juce::LookAndFeel_V4
{
public:
    explicit MenuLook (LookOwner& owner);
    ~MenuLook() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    int getPopupMenuBorderSize() override;

private:
    LookOwner& owner;

    JUCE_DECLARE_NON_COPYABLE (MenuLook)
};
