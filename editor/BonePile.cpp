/*
 * Turns pointer events on the strip into edits of the processor's pile and into file drags.
 * mouseDown fixes the target through entryAt, and then either mouseUp sends it to star or release,
 * or mouseDrag sends it once to dragOut; dragStarted keeps one press from doing both. Pile reads
 * and writes here hold proc.messageLock, and methods that hold it may call positionOf, which takes
 * it again, because a juce::CriticalSection is re-entrant.
 */
#include "editor/BonePile.h"

#include "editor/WindowRepaint.h"
#include "engine/Log.h"
#include "processor/PluginProcessor.h"

// The pile's gestures. A press remembers both the position it hit (the
// release must come back to the same box) and the id of the entry there (the
// release and the drag act on that entry, wherever a roll in between moved it).

namespace
{
constexpr float dragWavWidth = 92.0f;
constexpr int dragDistance = 5;
} // namespace

BonePile::BonePile (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor), owner (lookOwner)
{
    setComponentID ("pile");
}

BonePile::~BonePile() = default;

// DRAG WAV is tested first, so it wins where boxes run under it. The areas of neighbouring boxes
// meet without a gap: box 0 takes x from 90.5 up to 110.5 and box 1 from there up to 130.5.
int BonePile::entryAt (juce::Point<float> p) const
{
    const auto w = (float) getWidth();
    if (p.x >= w - dragWavWidth && p.x < w && p.y >= 4.0f && p.y < 28.0f)
        return dragWav;
    if (p.y < 0.0f || p.y >= 32.0f)
        return nothing;

    const juce::ScopedLock sl (proc.messageLock);
    for (int i = 0; i < (int) proc.pile.size(); ++i)
        if (p.x >= boxX (i) - 1.5f && p.x < boxX (i) + 18.5f)
            return i;
    return nothing;
}

int BonePile::positionOf (int id) const
{
    const juce::ScopedLock sl (proc.messageLock);
    for (int i = 0; i < (int) proc.pile.size(); ++i)
        if (proc.pile[(size_t) i].id == id)
            return i;
    return nothing;
}

juce::String BonePile::dragAddress (const juce::File& file)
{
    return juce::URL (file).toString (false);
}

juce::String BonePile::tooltipFor (int hit) const
{
    if (hit == dragWav)
        return "Drag the pattern playing now into your DAW: one pass at the song tempo, as a WAV (saved in Music / VANTORIK Renders)";
    if (hit < 0)
        return {};

    const juce::ScopedLock sl (proc.messageLock);
    // The size is checked again because the lock was free between the hit test and this call, so
    // the pile may have shrunk.
    if (hit >= (int) proc.pile.size())
        return {};
    const auto id = juce::String (proc.pile[(size_t) hit].id);
    if (proc.keepOn() && proc.isCurrentPattern (hit))
        return "Roll " + id + ": held (KEEP is on) - click to let new patterns roll again";
    return "Roll " + id
           + juce::String (juce::CharPointer_UTF8 (": click to bring it back (KEEP turns on) \xc2\xb7 right-click to star it (kept with the project) \xc2\xb7 drag it into your DAW"));
}

void BonePile::mouseMove (const juce::MouseEvent& e)
{
    const auto hit = entryAt (e.position);
    if (hit != hoverIndex)
    {
        hoverIndex = hit;
        repaint();
    }
    // Set on every move, not just when the position changes: the entry at that position and KEEP
    // can change while the pointer stays on the same box.
    setMouseCursor (hit == nothing   ? juce::MouseCursor::NormalCursor
                    : hit == dragWav ? juce::MouseCursor::DraggingHandCursor
                                     : juce::MouseCursor::PointingHandCursor);
    setTooltip (tooltipFor (hit));
}

void BonePile::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = nothing;
    repaint();
}

void BonePile::mouseDown (const juce::MouseEvent& e)
{
    pressIndex = entryAt (e.position);
    pressPopup = e.mods.isPopupMenu();
    dragStarted = false;
    pressId = 0;
    if (pressIndex >= 0)
    {
        const juce::ScopedLock sl (proc.messageLock);
        if (pressIndex < (int) proc.pile.size())
            pressId = proc.pile[(size_t) pressIndex].id;
        else
            pressIndex = nothing;
    }
}

void BonePile::mouseUp (const juce::MouseEvent& e)
{
    // Both negative codes end here, so a plain click on DRAG WAV does nothing.
    if (dragStarted || pressIndex < 0 || entryAt (e.position) != pressIndex)
        return;

    // On Linux the popup click is the right button alone: a Ctrl-click is a
    // plain click here.
    if (pressPopup)
        star (pressId);
    else
        release (pressId);
    repaintWindow (*this);
}

void BonePile::star (int id)
{
    const juce::ScopedLock sl (proc.messageLock);
    const auto at = positionOf (id);
    if (at < 0)
        return;
    auto& entry = proc.pile[(size_t) at];
    // Logged before the flip, so the wording is picked from the old state: a starred entry logs
    // "unstarred".
    VantorikProcessor::move (Log::fmt ("Bone %d %s", entry.id, entry.starred ? "unstarred" : "starred"));
    entry.starred = ! entry.starred;
    ++proc.pileVersion;
}

void BonePile::release (int id)
{
    const juce::ScopedLock sl (proc.messageLock);
    const auto at = positionOf (id);
    if (at >= 0 && proc.keepOn() && proc.isCurrentPattern (at))
    {
        // Clicking the held pattern lets new patterns roll again: through the
        // parameter, so the processor's timer sees KEEP go off and rolls.
        proc.keepPileEdits();
        // getValue is normalised to 0..1, so 0.5 and up means on, while setPlain takes the
        // parameter's own value.
        if (auto* keep = proc.parameters.getParameter ("keep"); keep != nullptr && keep->getValue() >= 0.5f)
            proc.setPlain ("keep", 0.0f);
        ++proc.pileVersion;
        return;
    }
    proc.bringBack (id);
}

void BonePile::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || pressIndex == nothing)
        return;
    if (e.getDistanceFromDragStart() < dragDistance || pressPopup)
        return;
    dragStarted = true;
    dragOut();
}

// Only the steps and the number are copied under the lock; the render runs after it is released.
// An entry that has left the pile since the press falls back to the live steps with number 0.
void BonePile::dragOut()
{
    std::vector<int> steps;
    int bone = 0;
    {
        const juce::ScopedLock sl (proc.messageLock);
        const auto at = pressIndex == dragWav ? nothing : positionOf (pressId);
        if (at >= 0)
        {
            steps = proc.pile[(size_t) at].steps;
            bone = proc.pile[(size_t) at].id;
        }
        else
        {
            steps = proc.currentSteps();
            // The live steps get the number of the newest entry that equals them: if positions 2
            // and 5 both match, the search from the end stops at 5. With no match the number stays
            // 0.
            if (pressIndex == dragWav)
                for (int i = (int) proc.pile.size(); --i >= 0;)
                    if (proc.pile[(size_t) i].steps == steps)
                    {
                        bone = proc.pile[(size_t) i].id;
                        break;
                    }
        }
    }

    // The render runs here, before the drag starts: the host takes the file
    // only once it is written.
    const auto file = proc.renderPattern (steps, bone);
    // A render that left no file starts no drag. The false denies the target permission to move
    // the file, so it should take a copy.
    if (file.existsAsFile())
        dragOutStarted = juce::DragAndDropContainer::performExternalDragDropOfFiles ({ dragAddress (file) }, false, this);
}
