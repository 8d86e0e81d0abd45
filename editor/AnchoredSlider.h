#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A slider that drags on its own anchor instead of JUCE's: the press stores
// the value, the pointer's y and whether Shift is held, opens the host gesture
// that the release closes, and changes nothing; Alt-click returns the default.
// The subclass turns each drag into a value from the anchor and re-anchors when
// Shift changes, so switching coarse and fine never jumps. Message thread only.
class AnchoredSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    double dragStartValue = 0.0;
    float dragStartY = 0.0f;
    bool dragFine = false;
    float wheelRest = 0.0f;

    void mouseDown (const juce::MouseEvent& e) override
    {
        gesture.reset();
        if (! isEnabled() || e.mods.isPopupMenu())
            return;

        if (isDoubleClickReturnEnabled() && e.mods.withoutMouseButtons() == juce::ModifierKeys::altModifier)
        {
            juce::Slider::mouseDoubleClick (e);
            return;
        }

        anchor (e.position.y, e.mods.isShiftDown());
        gesture.emplace (*this);
    }

    void mouseUp (const juce::MouseEvent&) override { gesture.reset(); }

protected:
    void anchor (float y, bool fine)
    {
        dragStartValue = getValue();
        dragStartY = y;
        dragFine = fine;
    }

    // True while a press-to-release drag runs (its gesture is open).
    [[nodiscard]] bool dragging() const noexcept { return gesture.has_value(); }

    // The anchored value after moving to y with `pixels` for the whole range,
    // re-anchoring first when Shift changed.
    [[nodiscard]] double draggedValue (const juce::MouseEvent& e, float coarsePixels, float finePixels)
    {
        const bool fine = e.mods.isShiftDown();
        if (fine != dragFine)
            anchor (e.position.y, fine);
        const double span = getMaximum() - getMinimum();
        return dragStartValue + (double) (dragStartY - e.position.y) * span / (fine ? finePixels : coarsePixels);
    }

    // Sets a wheel edit as one host gesture.
    void setAsGesture (double value)
    {
        const juce::Slider::ScopedDragNotification edit (*this);
        setValue (juce::jlimit (getMinimum(), getMaximum(), value), juce::sendNotificationSync);
    }

private:
    std::optional<juce::Slider::ScopedDragNotification> gesture;
};
