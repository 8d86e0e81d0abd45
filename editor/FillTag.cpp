/*
 * Turns two processor settings into capsule texts and places, and a click into a step of the
 * setting under it. Neither texts nor places are stored: pills() measures the current texts, and
 * paint() and mouseUp() both start from its result. While the first setting is at index 0 the
 * second text and its rectangle are empty, which is how painting and clicks both leave the second
 * capsule out.
 */
#include "editor/FillTag.h"

#include "editor/TagCapsule.h"
#include "processor/Params.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr float gap = 4.0f;

// Rounds the raw value and clamps it to 0..choices - 1, so the result can index the name table
// directly. Without a value for the id it gives 0, which for "fillevery" means off.
int choiceOf (const VantorikProcessor& proc, const char* id, int choices)
{
    const auto* value = proc.raw (id);
    return value == nullptr ? 0 : juce::jlimit (0, choices - 1, juce::roundToInt (value->load()));
}
} // namespace

FillTag::FillTag (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor), owner (lookOwner)
{
    setComponentID ("fill");
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("FILL: every bar or every 2, 4 or 8 bars the last beat, 2 beats or bar plays a fill at a CHAOS of its own "
                "(from halfway between CHAOS and 100 %, at least 60 %, up to 100 %), busier towards the end and landing "
                "on a clean 1, with PITCH set at random for it (back to yours after). The CHAOS ring and PITCH light "
                "while it plays. Click a pill to change it");
}

FillTag::~FillTag() = default;

int FillTag::everyIndex() const
{
    return choiceOf (proc, "fillevery", (int) Params::fillEveryNames.size());
}

int FillTag::lengthIndex() const
{
    return choiceOf (proc, "filllength", (int) Params::fillLengthNames.size());
}

juce::String FillTag::everyText() const
{
    const auto e = everyIndex();
    if (e < 1)
        return "FILL OFF";
    if (e == 1)
        return "FILL EVERY BAR";
    return "FILL EVERY " + juce::String (Params::fillEveryNames[(size_t) e]).toUpperCase();
}

juce::String FillTag::lengthText() const
{
    if (everyIndex() < 1)
        return {};
    return juce::String (Params::fillLengthNames[(size_t) lengthIndex()]).toUpperCase();
}

// Centres the capsules as a group. In a tag 200 wide with capsules of 90 and 60, x1 is (200 - 90 -
// 4 - 60) / 2 = 23 and the second starts at 23 + 90 + 4 = 117.
FillTag::Pills FillTag::pills() const
{
    const auto h = (float) getHeight() - 1.0f;
    const auto second = lengthText();
    const auto w1 = TagCapsule::width (everyText());
    const auto w2 = second.isEmpty() ? 0.0f : TagCapsule::width (second);
    const auto x1 = ((float) getWidth() - w1 - (second.isEmpty() ? 0.0f : gap + w2)) / 2.0f;

    Pills p;
    p.every = { x1, 0.5f, w1, h };
    if (second.isNotEmpty())
        p.length = { x1 + w1 + gap, 0.5f, w2, h };
    return p;
}

void FillTag::paint (juce::Graphics& g)
{
    const auto& theme = owner.theme();
    const auto p = pills();
    const auto h = (float) getHeight();
    const auto mouse = getMouseXYRelative().toFloat();
    const auto over = [&] (juce::Rectangle<float> r) { return isMouseOver() && r.contains (mouse); };

    const bool off = everyIndex() < 1;
    TagCapsule::draw (g, theme, everyText(), p.every.getX(), h, off ? theme.textDim : theme.accent, over (p.every));
    if (! p.length.isEmpty())
        TagCapsule::draw (g, theme, lengthText(), p.length.getX(), h, theme.accent, over (p.length));
}

void FillTag::mouseMove (const juce::MouseEvent&)
{
    // The hover follows the capsules, not just the tag.
    repaint();
}

void FillTag::mouseUp (const juce::MouseEvent& e)
{
    const auto p = pills();
    // Tested against the layout from before the step, since advancing changes the texts and with
    // them the widths. An empty rectangle contains no point.
    if (p.every.contains (e.position))
        advance ("fillevery", (int) Params::fillEveryNames.size());
    else if (p.length.contains (e.position))
        advance ("filllength", (int) Params::fillLengthNames.size());
    else
        return;
    repaint();
}

// The remainder wraps the last choice to the first: with 5 choices, index 4 gives (4 + 1) % 5 = 0.
void FillTag::advance (const char* id, int choices)
{
    // A click is one whole edit for the host: setPlain wraps it in a gesture.
    proc.setPlain (id, (float) ((choiceOf (proc, id, choices) + 1) % choices));
}
