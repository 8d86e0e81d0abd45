#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VantorikProcessor;

// The loop's name over the display, with a line under it: the status text
// while the processor shows one, else the loop's category and tempo. A click
// opens the loop menu through onClick. Message thread only.
class LoopName : public juce::Component, public juce::SettableTooltipClient
{
public:
    LoopName (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit LoopName (Window* window) : LoopName (window->proc, *window)
    {
        // The loop menu is the window's; a window without one leaves the
        // click to nothing.
        if constexpr (requires { window->showLoopMenu(); })
            onClick = [window] { window->showLoopMenu(); };
    }
    ~LoopName() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Called by a click released on the name: the window opens its loop menu.
    std::function<void()> onClick;

    // The two lines as shown now (the second upper-cased); status says
    // whether the second is the processor's status text.
    struct Lines
    {
        juce::String name, second;
        bool hasLoop = false, status = false;
    };
    [[nodiscard]] Lines lines() const;

    // The second line's letter spacing and width, for the layout and its test.
    static constexpr float spacing = 1.54f;
    [[nodiscard]] static float secondLineWidth (const juce::String& line);

private:
    VantorikProcessor& proc;
    LookOwner& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopName)
};
