/*
 * Builds and lays out the top row, hands out snapshots of the loop, and keeps zoom, region drag
 * and effect bar in step with the loop shown. Geometry starts from view(), which copies loop,
 * slice map, width and zoom together. checkLoop() compares that copy with the audio last shown and
 * resets what belonged to the old one. fxSlice names the slice of the open effect bar, -1 for
 * none, and is set together with the bar's visibility.
 */
#include "editor/LoopDisplay.h"

#include "editor/CentredCaps.h"
#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr float spacing = 1.54f;

// The ratios tested here come from divisions, so a tiny rounding error still counts as whole.
bool whole (double x) { return std::abs (x - std::round (x)) < 0.000001; }

// Text with characters beyond ASCII has to be decoded explicitly; juce::String takes a plain char
// pointer as ASCII.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

// How long the loop is taken to be, and the speed that gives against the
// length the file came as. Shown upper-cased at the right of the top row.
juce::String lengthText (const LoopData& loop)
{
    juce::String text;
    if (loop.beats % 4 != 0)
        text << loop.beats << " beats";
    else
        text << loop.beats / 4 << (loop.beats == 4 ? " bar" : " bars");
    text << utf8 (" \xc2\xb7 ");

    // Above 1 is faster: a file of 8 beats taken as 16 gives 0.5, "half speed", and 4 taken as 3
    // gives 1.33. The floor of 1 keeps both divisions, r and 1 / r, away from zero.
    const double r = (double) std::max (loop.beatsOrig, 1) / (double) std::max (loop.beats, 1);
    const auto times = utf8 ("\xc3\x97 speed");
    if (std::round (r) == 1.0 && whole (r))
        text << "normal speed";
    else if (std::round (r) == 2.0 && whole (r))
        text << "double speed";
    else if (std::round (1.0 / r) == 2.0 && whole (1.0 / r))
        text << "half speed";
    else if (r > 1.0)
        text << (whole (r) ? juce::String ((int) std::round (r)) : juce::String (r, 2)) << times;
    else if (whole (1.0 / r))
        text << "1/" << (int) std::round (1.0 / r) << " speed";
    else
        text << juce::String (r, 2) << times;
    return text;
}

// fxBar reads proc and owner from this display while it is still being constructed, so both must
// stay declared before it.
LoopDisplay::LoopDisplay (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor),
      owner (lookOwner),
      previewButton (lookOwner, "Preview", SrButton::Icon::play),
      thruButton (lookOwner, "Thru", SrButton::Icon::none),
      captureButton (lookOwner, "Capture", SrButton::Icon::record),
      delayBox (processor, lookOwner),
      fxBar (*this)
{
    setComponentID ("display");
    addChildComponent (fxBar);
    addAndMakeVisible (delayBox);
    addAndMakeVisible (previewButton);
    addAndMakeVisible (thruButton);
    addAndMakeVisible (captureButton);

    captureButton.label = "Capture";
    captureButton.setComponentID ("capture");
    captureButton.setTooltip ("CAPTURE: record the track's next bars while you keep hearing VANTORIK; then the new "
                              "sound is diced. Click again to finish the bar. Shift-click: grab the bars that have "
                              "just played, at once (saved in Music / VANTORIK Captures)");
    thruButton.setComponentID ("thru");
    thruButton.setTooltip ("THRU: hear the track as it comes in while its next bars are recorded (from a bar line; "
                           "AUTO: until the DAW's loop comes round, the track goes silent or you click again). Then "
                           "it turns off by itself and the new sound is diced. Click again to finish the bar");

    for (size_t i = 0; i < captureBarChoices.size(); ++i)
    {
        const int bars = captureBarChoices[i];
        auto* b = barButtons.add (new SrButton (lookOwner, bars == 0 ? juce::String ("Auto") : juce::String (bars),
                                                SrButton::Icon::none));
        // Just the outer ends of the row get a corner style, so the buttons read as one strip.
        b->cornerStyle = i == 0 ? SrButton::left : (i + 1 == captureBarChoices.size() ? SrButton::right : SrButton::none);
        if (bars == 0)
            b->setTooltip ("AUTO: record until the DAW's loop comes round (the whole loop), the track goes silent "
                           "for a bar, or you click again (up to 8 bars)");
        else
            b->setTooltip ("Record the next " + juce::String (bars) + (bars == 1 ? " bar" : " bars"));
        b->setComponentID (bars == 0 ? juce::String ("bars:auto") : "bars:" + juce::String (bars));
        addAndMakeVisible (b);
    }

    previewButton.setTooltip ("Hear the original loop, not shuffled: with the song while the DAW plays, on its own "
                              "when it is stopped. Press again for the shuffle");
}

LoopDisplay::~LoopDisplay() = default;

void LoopDisplay::resized()
{
    previewButton.setBounds (12, 12, 26, 26);
    thruButton.setBounds (previewButton.getRight() + 16, 12, thruButton.idealWidth() + 8, 26);
    captureButton.setBounds (thruButton.getRight() + 8, 12, 92, 26);
    int x = captureButton.getRight() + 8;
    for (auto* b : barButtons)
    {
        const int w = b->getButtonText() == "Auto" ? 46 : 26;
        b->setBounds (x, 12, w, 26);
        x += w - 1; // neighbours share an edge
    }
    const int last = barButtons.getLast()->getRight();
    const auto bars = juce::roundToInt (LookFont::spacedWidth (LookFont::font (11.0f, false), "BARS", spacing));
    // drawBarsLabel() starts the label 8 px after the last button, which leaves about 19 px
    // between its end and the box. Text, font and spacing must match there and here.
    delayBox.setBounds (last - 1 + bars + 28, 12, 104, 26);
}

LoopView LoopDisplay::view() const
{
    LoopView v;
    {
        // A single hold of the lock covers both copies, so a swap made under the same lock cannot
        // fall between them.
        const juce::SpinLock::ScopedLockType lock (proc.loopLock);
        v.loop = proc.loop;
        v.map = proc.sliceMap;
    }
    v.width = (float) getWidth();
    v.viewStart = viewStart;
    v.viewSpan = viewSpan;
    v.advanced = proc.advanced;
    return v;
}

juce::Rectangle<float> LoopDisplay::lengthArea() const
{
    const auto loop = view().loop;
    if (loop == nullptr)
        return {};
    // Measured in upper case, as the text is drawn, because the case changes the width.
    const float tw = LookFont::spacedWidth (LookFont::font (11.0f, false), lengthText (*loop).toUpperCase(), spacing)
                     + spacing;
    return { (float) getWidth() - 12.0f - tw, 12.0f, tw, 26.0f };
}

void LoopDisplay::checkLoop()
{
    const auto v = view();
    std::shared_ptr<const void> key;
    if (v.loop != nullptr)
        key = v.loop->full != nullptr ? std::shared_ptr<const void> (v.loop->full) : std::shared_ptr<const void> (v.loop);

    bool closeBar = false;
    // Owner comparison: the weak pointer keeps its control block, so no later
    // buffer can pass for the one the view was made for.
    if (shownAudio.owner_before (key) || key.owner_before (shownAudio))
    {
        shownAudio = key;
        viewStart = 0.0;
        viewSpan = 1.0;
        cancelRegionDrag();
        closeBar = fxBar.isVisible();
    }
    // The same file can come back as a new loop object; a drag begun on the old one must not carry
    // on.
    if (dragHandle != 0 && ! regionDragAlive())
        cancelRegionDrag();
    // A re-cut that leaves fewer slices than the open bar's closes it.
    if (fxSlice >= 0 && fxSlice >= v.slices())
        closeBar = true;

    // Runs during a paint, so hiding the bar is posted for later. The safe pointer covers a
    // display deleted before the message arrives.
    if (closeBar)
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LoopDisplay> (this)]
                                         {
                                             if (safe != nullptr)
                                                 safe->closeFxBar();
                                         });
}

bool LoopDisplay::regionDragAlive()
{
    const auto loop = view().loop;
    // Neither pointer ordering before the other means they share one owner. A drag whose loop was
    // freed, or that has no loop, matches no current loop.
    return loop != nullptr && ! dragLoop.owner_before (loop) && ! loop.owner_before (dragLoop);
}

void LoopDisplay::cancelRegionDrag()
{
    if (dragHandle != 0)
    {
        dragHandle = 0;
        repaint();
    }
    dragLoop.reset();
}

void LoopDisplay::closeFxBar()
{
    // Also true for a remembered slice without a visible bar, so fxSlice ends at -1 either way.
    if (fxBar.isVisible() || fxSlice >= 0)
    {
        fxBar.setVisible (false);
        fxSlice = -1;
        repaint();
    }
}

void LoopDisplay::openFxBar (int slice)
{
    const auto v = view();
    // A slice that does not exist closes an open bar instead of leaving it over the previous
    // slice.
    if (! v.hasSlices() || slice < 0 || slice >= v.slices())
    {
        closeFxBar();
        return;
    }
    fxSlice = slice;
    const float cx = (v.sliceLeft (slice) + v.sliceRight (slice)) / 2.0f;
    int left = juce::roundToInt (cx - 111.0f);
    // Keeps the 222 px bar 24 px clear of both edges. In a display 800 wide, a slice centred at 60
    // gives -51, raised to 24; one centred at 780 gives 669, cut to 554, so the bar ends at 776.
    left = left < 24 ? 24 : std::min (left, getWidth() - 246);
    fxBar.setBounds (left, 39, 222, 24);
    fxBar.setVisible (true);
    fxBar.toFront (false);
    // Needed when the bar was already open at the same place: bounds and visibility then don't
    // change, but the slice it shows does.
    fxBar.repaint();
    repaint();
}

void LoopDisplay::resetView()
{
    viewStart = 0.0;
    viewSpan = 1.0;
    repaint();
}

void LoopDisplay::drawBarsLabel (juce::Graphics& g)
{
    const auto font = LookFont::font (11.0f, false);
    g.setColour (owner.theme().textDim);
    // 25 is the middle of the top row: its buttons start at 12 and are 26 high.
    LookFont::drawSpaced (g, font, "BARS", (float) barButtons.getLast()->getRight() + 8.0f, centredBaseline (font, 25.0f),
                          spacing);
}

void LoopDisplay::repaintEditor()
{
    // Not found while the display sits outside an editor; then just the display repaints.
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        editor->repaint();
    repaint();
}
