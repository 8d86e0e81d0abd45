#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikProcessor;

// The strip under the loop display that shows the processor's pile: one
// numbered box per rolled pattern, oldest at the left, and DRAG WAV at the
// right end. A click brings a pattern back (held by KEEP, with its fills), a
// right click stars it, and a drag renders it and hands the WAV file to the
// host. The strip only edits entries; the processor adds and drops them.
//
// Message thread only. The pile is read afresh at every use: its positions
// move whenever the processor's timer takes a roll, so a press remembers the
// id of the entry it hit, and the release or drag acts on that entry.
class BonePile : public juce::Component, public juce::SettableTooltipClient
{
public:
    BonePile (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit BonePile (Window* window) : BonePile (window->proc, *window)
    {
    }
    ~BonePile() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Codes of the hit test, of hoverIndex and of pressIndex besides the
    // entry positions 0 and up.
    static constexpr int nothing = -2;
    static constexpr int dragWav = -1;

    // What lies under a point of the strip: nothing, DRAG WAV or an entry's
    // position in the pile.
    [[nodiscard]] int entryAt (juce::Point<float> p) const;
    // Left edge of entry i's box.
    [[nodiscard]] static float boxX (int i) noexcept { return 92.0f + 20.0f * (float) i; }

    // The address a host receives for a dragged file: a file:// URL with the
    // path escaped, since a render's name holds blanks.
    [[nodiscard]] static juce::String dragAddress (const juce::File& file);

    int hoverIndex = nothing;
    int pressIndex = nothing;
    bool dragStarted = false;
    // Whether the window system took the last drag-out (false until one runs).
    bool dragOutStarted = false;

private:
    VantorikProcessor& proc;
    LookOwner& owner;
    int pressId = 0;          // id of the entry the press hit
    bool pressPopup = false;  // the press was a right click

    void star (int id);
    void release (int id);
    void dragOut();
    [[nodiscard]] int positionOf (int id) const;
    [[nodiscard]] juce::String tooltipFor (int hit) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BonePile)
};
