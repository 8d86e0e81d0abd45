#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The full window's button: a rounded face whose corners can be squared off so
// buttons join into rows, columns and grids, a vector icon, a letter-spaced
// caption, an optional progress fill, a notice dot and a short press flash (the
// dice icon spins). The owner only says which palette to paint in.
// Message thread only: paint, timer, clicks and the owner's updates.
class SrButton : public juce::Button, public juce::Timer
{
public:
    // Which corners of the face are round (corner size 6); the rest are square.
    enum Corners
    {
        all = 0,
        left,        // first button of a row
        none,        // inner buttons of a row, column or grid
        right,       // last button of a row
        top,         // first button of a column
        bottom,      // last button of a column
        topLeft,
        topRight,
        bottomLeft,
        bottomRight
    };

    // Icons designed in a 12 x 12 unit box, origin at the top left.
    enum class Icon
    {
        none = 0,
        prev,
        next,
        dice,
        play,
        stop,
        moon,
        sun,
        locked,
        unlocked,
        record,
        bone,
        reverse,
        pitch,
        musical,
        pan,
        filter,
        stutter,
        volume,
        reverb,
        delay,
        drive
    };

    static constexpr double flashMs = 450.0;

    SrButton (LookOwner& owner, const juce::String& text, Icon icon);
    ~SrButton() override;

    int cornerStyle = all;
    juce::String label;      // caption beside an icon; without an icon the button text is the caption
    float textHeight = 11.0f;
    bool badge = false;      // notice dot on a text button
    float progress = -1.0f;  // part of the face filled from the left, 0 to 1; negative: none
    bool accentStyle = false;
    double flashStart = -1.0; // clock time of the last flash; -1 while none runs
    int dieFace = 0;          // pips on the dice icon; outside 1..6 shows three
    Icon icon;

    // The width the layout gives the button.
    [[nodiscard]] int idealWidth() const;

    // Starts (or restarts) the 450 ms press flash; a die rolls to a new face.
    void flash();

    // The clock in milliseconds; JUCE's high-resolution counter unless replaced
    // (tests run the flash on a clock of their own).
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }

    // How far the flash has to go: 1 at the press, 0 after 450 ms or with none.
    [[nodiscard]] float flashLevel() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    LookOwner& owner;
    std::function<double()> clock;

    void paintIcon (juce::Graphics& g, const Theme& theme, bool on, float k, juce::Colour ink,
                    const juce::Font& font, float spacing, float baseline);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SrButton)
};

// The path of an icon in its 12-unit box; filled is set for play, stop and
// record (drawn filled), cleared for the rest. None and unknown values give an
// empty path.
[[nodiscard]] juce::Path iconPath (SrButton::Icon icon, bool& filled);
