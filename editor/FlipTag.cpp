/*
 * Draws a subclass's text() as a centred capsule and calls its flip() when the mouse is released
 * inside the tag.
 */
#include "editor/FlipTag.h"

#include "editor/TagCapsule.h"

FlipTag::FlipTag (VantorikProcessor& processor, LookOwner& lookOwner, const juce::String& componentID)
    : proc (processor), owner (lookOwner)
{
    setComponentID (componentID);
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

FlipTag::~FlipTag() = default;

void FlipTag::paint (juce::Graphics& g)
{
    const auto label = text();
    if (label.isEmpty())
        return;
    const auto& theme = owner.theme();
    TagCapsule::draw (g, theme, label, ((float) getWidth() - TagCapsule::width (label)) / 2.0f, (float) getHeight(),
                      theme.accent, isMouseOver());
}

void FlipTag::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, so dragging out first cancels. An
    // empty text does not stop flip().
    if (getLocalBounds().toFloat().contains (e.position))
        flip();
}
