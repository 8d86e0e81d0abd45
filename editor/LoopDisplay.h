#pragma once

#include "editor/DelayBox.h"
#include "editor/LoopView.h"
#include "editor/LoopWaveImage.h"
#include "editor/SliceFxBar.h"
#include "look/LookOwner.h"
#include "look/SrButton.h"
#include "processor/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VantorikProcessor;

// The loop length as the top row shows it (upper-cased there): "2 bars ·
// half speed", "3 beats · 1.33× speed".
[[nodiscard]] juce::String lengthText (const LoopData& loop);

// The centre of the full window: the whole file of the current loop as a
// waveform with the region that is diced, the slices with their hit letters,
// one box per step of the pattern and, in ADVANCED, each slice's pitch and
// volume pills, its effect bar and a zoom into the file. Its top row holds the
// recording controls and the track-delay box.
//
// The display owns no audio: every paint and every gesture reads the
// processor's published loop and slice map afresh (copied under loopLock) and
// every edit goes through one processor operation. The window's timer repaints
// it when the processor's state moves. Message thread only.
class LoopDisplay : public juce::Component, public juce::SettableTooltipClient
{
public:
    // The capture lengths in bars (0 = AUTO); FILL EVERY reads the same table.
    static constexpr const auto& captureBarChoices = Params::captureBarChoices;

    // The columns of the per-slice effect bar, left to right.
    static constexpr const auto& sliceFx = SliceFxRules::columns;

    // The per-slice effect bar over the top band of a slice in ADVANCED: one
    // icon per effect, cycling Auto, Always and Never for the open slice
    // (`fxSlice`). Opened, moved and closed only by the display.
    class FxBar : public SliceFxBar
    {
    public:
        explicit FxBar (LoopDisplay& owner);
        ~FxBar() override;

        LoopDisplay* display;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxBar)
    };

    LoopDisplay (VantorikProcessor& processor, LookOwner& owner);
    ~LoopDisplay() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The coordinate system of this moment: one copy of the loop and slice
    // map with the current width and zoom.
    [[nodiscard]] LoopView view() const;

    // The mappings of LoopView, each on a fresh copy.
    [[nodiscard]] double sampleAtX (float x) const { return view().sampleAtX (x); }
    [[nodiscard]] int slotAtX (float x) const { return view().slotAtX (x); }
    [[nodiscard]] float beatX (double beat) const { return view().beatX (beat); }
    [[nodiscard]] juce::Rectangle<float> pitchPill (int slice) const { return view().pitchPill (slice); }
    [[nodiscard]] int handleAt (juce::Point<float> p) const { return view().handleAt (p); }
    [[nodiscard]] int snapSample (float x, bool fine) const { return view().snapSample (x, fine); }

    // The clickable length text at the right of the top row; empty without a loop.
    [[nodiscard]] juce::Rectangle<float> lengthArea() const;
    // Notices a new file (or a re-cut with fewer slices than the open effect
    // bar's): resets the zoom, drops a region drag and posts the bar's close.
    // Runs at the start of every paint.
    void checkLoop();
    // Hides the effect bar and forgets its slice; nothing when it is closed.
    void closeFxBar();
    // Opens the effect bar over slice k (moving it when another is open): the
    // click on a slice's top band in ADVANCED.
    void openFxBar (int slice);
    // Back to the whole file.
    void resetView();
    void drawBarsLabel (juce::Graphics& g);

    VantorikProcessor& proc;
    LookOwner& owner;

    bool dragOver = false;
    SrButton previewButton;
    SrButton thruButton;
    SrButton captureButton;
    DelayBox delayBox;
    juce::OwnedArray<SrButton> barButtons;
    double viewStart = 0.0;
    double viewSpan = 1.0;
    int hoverSlice = -1;
    // Which audio the view belongs to: the whole file's buffer, else the loop.
    // Held weakly, so a freed loop's successor at the same address still
    // counts as new.
    std::weak_ptr<const void> shownAudio;
    double viewStartAtDown = 0.0;
    bool panning = false;
    int dragHandle = 0; // 1 start, 2 end, 3 the bar between, 4 a new part
    int dragStart = 0;
    int dragEnd = 0;
    int grabOffset = 0;
    int dragAnchor = 0;
    int pillSlice = -1;
    int pillStep = 0; // -1 minus end, 0 number, +1 plus end
    int pillKind = 0; // 0 pitch, 1 volume
    bool pillMoved = false;
    FxBar fxBar;
    int paintMode = 0; // 1 lock (left button), 2 skip (right button)
    int lastPainted = -1;
    bool paintValue = false;
    int fxSlice = -1;
    // The waveform's bars, drawn into an image that outlives the paints.
    LoopWaveImage wave;

private:
    // The loop a region drag started on; a drag that outlives it is dropped.
    std::weak_ptr<const LoopData> dragLoop;
    struct GrabCursor
    {
        GrabCursor();
        juce::MouseCursor cursor;
    } grab;

    void paintLoop (juce::Graphics& g, const LoopView& v, const Theme& theme);
    void paintEmpty (juce::Graphics& g, const Theme& theme);
    void paintRuleLabels (juce::Graphics& g, const LoopView& v, const Theme& theme);
    void paintHitLetters (juce::Graphics& g, const LoopView& v, const Theme& theme);
    void paintPills (juce::Graphics& g, const LoopView& v, const Theme& theme);
    void paintSteps (juce::Graphics& g, const LoopView& v, const Theme& theme, int playingStep);
    void paintHandles (juce::Graphics& g, const LoopView& v, const Theme& theme, int shownStart, int shownEnd);
    void paintDragLabel (juce::Graphics& g, const LoopView& v, const Theme& theme, int shownStart, int shownEnd);
    void paintLengthOrStatus (juce::Graphics& g, const LoopView& v, const Theme& theme);

    [[nodiscard]] bool regionDragAlive();
    void cancelRegionDrag();
    // Cancels a region drag whose loop has gone; true when it did.
    [[nodiscard]] bool dropDeadDrag();
    void setHover (int slice);
    void updateHover (const juce::MouseEvent& e);
    void stepPaint (int step);
    void clickAt (const juce::MouseEvent& e, const LoopView& v);
    [[nodiscard]] static bool isClick (const juce::MouseEvent& e);
    [[nodiscard]] bool onTopBand (const LoopView& v, juce::Point<float> p) const;
    // The pill of the hovered slice under p: 0 none, 1 pitch, 2 volume; zone
    // -1 minus end, 0 number, +1 plus end.
    [[nodiscard]] int pillAt (const LoopView& v, juce::Point<float> p, int& zone) const;
    void repaintEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopDisplay)
};
