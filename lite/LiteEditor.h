#pragma once

#include "look/Theme.h"
#include "look/ValueBox.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The LITE edition's window: a square built around one dice button. The dice
// roll a new pattern with a new CHAOS and fill, THRU records the track into a
// new loop, CUT picks one of four cuts, MIX blends the dice with the track, and
// the pattern playing can be dragged into the host as a WAV file. Everything
// else the processor keeps out of sight.
//
// Everything is laid out in a 440 x 440 design space on `content`, which is
// scaled to the window. The window never caches the palette: every paint reads
// the "dark" setting afresh, so a switch made in another window shows at the
// next repaint. It polls the processor on its timer (33 ms, 16 ms while the
// dice roll); the processor never calls it. Message thread only.
class LiteEditor final : public juce::AudioProcessorEditor,
                         public juce::Timer
{
public:
    explicit LiteEditor (VantorikProcessor& processorToUse);
    ~LiteEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Colours of the MIX box from the current palette; the About panel's dark
    // switch and the timer (a palette switched elsewhere) call it.
    void colourValues();
    // The MIX box's text from the live MIX value, unless it is being typed in.
    void refreshValues();

    // The two crossed bones behind a die, scaled to area's width (a 200-unit
    // design), at rest (progress < 0) or at that moment of a roll (0..1), with
    // the die showing `face` (clamped to 1..6). Draws no background.
    static void drawMark (juce::Graphics& g, juce::Rectangle<float> area, const Theme& theme, float progress, int face);

    // The palette every part of this window paints with: the "dark" setting,
    // read from the settings file on each call.
    [[nodiscard]] static bool darkSetting();
    [[nodiscard]] static const Theme& palette();

    // The text of the status line under the dice (empty while bypassed).
    [[nodiscard]] juce::String statusText() const;
    // The roll's progress 0..1, or -1 while the mark stands still.
    [[nodiscard]] double rollProgress() const;
    [[nodiscard]] bool rolling() const;
    // The die face that follows `face` for a new pattern serial: never the same
    // face twice in a row.
    [[nodiscard]] static int nextFace (int serial, int face) noexcept;
    // The tooltip delay the "tips" setting asks for.
    [[nodiscard]] static int tipDelayMs (bool tipsOn) noexcept;
    // Starts or ends the tooltips' long wait at once.
    void applyTipDelay (bool tipsOn);
    // The delay the tooltips wait now, in milliseconds.
    int tipDelay = 600;

    // The clock of the dice animation: JUCE's high-resolution milliseconds.
    [[nodiscard]] static double now();

    static constexpr double rollMs = 950.0;
    static constexpr int stillMs = 33;
    static constexpr int rollingMs = 16;
    static constexpr float bypassAlpha = 0.42f;

    //==========================================================================
    // The parts of the window. Each keeps a pointer to the window it belongs to
    // and paints in its own coordinates of the design space.

    class KnobLook final : public juce::LookAndFeel_V4
    {
    public:
        KnobLook();
        ~KnobLook() override;
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider& slider) override;
        // The typed MIX value shows on the window's background, without a frame.
        void fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override;
    };

    // The text layer under every control: background, status line, MIX label,
    // track line, BYPASSED.
    class Content final : public juce::Component
    {
    public:
        explicit Content (LiteEditor& ownerToUse);
        ~Content() override;
        void paint (juce::Graphics& g) override;

        LiteEditor* owner;
    };

    // The dice: draws the mark and rolls on a click.
    class Stage final : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit Stage (LiteEditor& ownerToUse);
        ~Stage() override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        LiteEditor* owner;
    };

    // The product name with its LITE badge; opens the About panel.
    class NameButton final : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit NameButton (LiteEditor& ownerToUse);
        ~NameButton() override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        LiteEditor* owner;
    };

    // Renders the pattern playing now and drags the WAV file into the host.
    class DragWav final : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit DragWav (LiteEditor& ownerToUse);
        ~DragWav() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        // The bone number of the playing pattern on the pile (the last entry
        // that holds it), 0 when none does.
        [[nodiscard]] int boneNumber() const;

        LiteEditor* owner;
        bool dragStarted = false;
        // What the last drag-out rendered and whether the system took the drag.
        juce::File lastRender;
        bool lastDragTaken = false;
    };

    // THRU: records the track in whole bars while it is heard.
    class Original final : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit Original (LiteEditor& ownerToUse);
        ~Original() override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        LiteEditor* owner;
    };

    // CUT: four segments, every hit or a 1/16, 1/8 or 1/4 note grid.
    class CutSwitch final : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit CutSwitch (LiteEditor& ownerToUse);
        ~CutSwitch() override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        // The segment under x, -1 outside them.
        [[nodiscard]] int segmentAt (float x) const;

        LiteEditor* owner;
    };

    // The About panel: a card over the dimmed window with the links, the
    // problem report and the tips and palette switches.
    class About final : public juce::Component
    {
    public:
        explicit About (LiteEditor& ownerToUse);
        ~About() override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        // The card's top left corner in the panel.
        [[nodiscard]] juce::Point<float> cardCorner() const;

        LiteEditor* owner;
    };

    //==========================================================================
    // Members, in the order they are built (and the reverse of their going).
    VantorikProcessor& processor;
    double rollStart = -1.0;
    int face = 5;
    int flickerFace = 5;
    KnobLook look;
    Content content { *this };
    Stage stage { *this };
    NameButton nameButton { *this };
    DragWav dragWav { *this };
    Original thruButton { *this };
    CutSwitch cutSwitch { *this };
    About about { *this };
    juce::Slider mixKnob;
    ValueBox mixBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment;
    int rollsSeen = 0;
    juce::TooltipWindow tipWindow { this, 600 };
    juce::ComponentBoundsConstrainer constrainer;
    int serialSeen = 0;
    juce::String shownState;
    bool bypassShown = false;

private:
    // The watched values of the text layer in one text.
    [[nodiscard]] juce::String watchedState() const;
    void showBypass (bool bypassed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiteEditor)
};
