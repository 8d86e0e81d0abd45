#pragma once

#include "editor/AboutHotspot.h"
#include "editor/AboutPanel.h"
#include "editor/BonePile.h"
#include "editor/LoopDisplay.h"
#include "editor/PitchKnob.h"
#include "editor/Tags.h"
#include "editor/TipWindow.h"
#include "editor/TrimSlider.h"
#include "look/EditorLook.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// The full edition's window. Every control lives in `content`, a fixed design
// space of 848 x 656 units that one uniform scale maps onto the window the
// host gives; the scale is remembered in the processor and the settings file.
// The window polls the processor on its 33 ms timer and never gets called by
// it. Message thread only.
//
// The members are declared in construction order: every attachment after the
// control it attaches to, the looks before every control that uses them, and
// the tip window last, so it goes first.
class VantorikEditor : public juce::AudioProcessorEditor,
                       public juce::FileDragAndDropTarget,
                       public juce::Timer,
                       public LookOwner
{
public:
    explicit VantorikEditor (VantorikProcessor& processor);
    ~VantorikEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void timerCallback() override;

    [[nodiscard]] bool showsDark() const override { return dark; }

    // The parts of the window that are its own classes.
    using AboutHotspot = ::AboutHotspot;
    using AboutPanel = ::AboutPanel;
    using TipsCheck = ::TipsCheck;
    using TipWindow = ::TipWindow;

    // The design space every control is placed in.
    static constexpr int designWidth = 848;
    static constexpr int designHeight = 656;
    // The scales a window opens at; resizing reaches 3.0 through the size limits.
    static constexpr double smallestScale = 0.6;
    static constexpr double largestOpeningScale = 2.0;
    // Scale changes up to this much are not written to the settings file.
    static constexpr double scaleWriteTolerance = 0.001;

    // The typeface of every text the window draws.
    [[nodiscard]] static juce::Font font (float pointHeight, bool bold) { return LookFont::font (pointHeight, bold); }
    [[nodiscard]] static float spacedWidth (const juce::Font& f, const juce::String& text, float spacing)
    {
        return LookFont::spacedWidth (f, text, spacing);
    }
    static float drawSpaced (juce::Graphics& g, const juce::Font& f, const juce::String& text, float x, float baseline,
                             float spacing)
    {
        return LookFont::drawSpaced (g, f, text, x, baseline, spacing);
    }

    //==========================================================================
    // Controls (EditorControls.cpp)

    // Wires one knob or slider to its parameter and its value box.
    void setupKnob (juce::Slider& slider, ValueBox& box, const char* id, float doubleClickValue,
                    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                    std::function<std::optional<float> (const juce::String&)> parse);

    // The effect toggle of a parameter ID ("rev" ... "drive"); null for others.
    [[nodiscard]] SrButton* fxButton (const juce::String& parameterId);

    //==========================================================================
    // Views and theme (EditorView.cpp)

    // Shows the simple or the ADVANCED view as the processor's `advanced` says.
    void applyView();
    // Switches the palette and stores it in the settings file.
    void setDark (bool dark);
    // Applies the view when the processor's `advanced` changed behind the
    // window's back (a host restoring a project); the timer calls it each tick.
    void followView();
    // The view the controls show now; the layout follows it, never the flag.
    [[nodiscard]] bool showsAdvanced() const noexcept { return shownAdvanced; }

    //==========================================================================
    // The poll's steps that the actions call too, so a click shows at once.
    void refreshTexts();
    void refreshCapture();
    [[nodiscard]] bool hiddenSettings() const;
    // Repaints what shows the loop; the loop menu calls it after a change.
    void loopChanged();
    // Draws the logo mark into the square at (x, y) with side size.
    void drawMark (juce::Graphics& g, float x, float y, float size) const;

    //==========================================================================
    // Control actions: what each click does.
    void previousLoop();
    void nextLoop();
    void randomLoop();
    void switchTheme();
    void togglePreview();
    void clickThru();
    void clickCapture();
    void chooseCaptureBars (int index);
    void chooseCut (int index);
    void sensMoved();
    void openAbout();
    void switchView();
    void openUpdate();

    //==========================================================================
    // The loop menu, presets, captures and the open dialog (LoopMenu.cpp,
    // PresetDialogs.cpp, CaptureActions.cpp).

    // Opens the loop menu under the loop name; the choice comes back later.
    void showLoopMenu();
    // A question card over the window: onOk runs when it is confirmed while the
    // window still exists. An empty okText gives a notice with OK alone.
    void ask (const juce::String& title, const juce::String& message, const juce::String& okText,
              std::function<void()> onOk);
    // Shows a text under the loop name as the processor's status.
    void showStatus (const juce::String& text);

    void askPresetName();
    void presetNameTyped (const juce::String& typed);
    void savePresetNamed (const juce::String& name);
    void saveAsDefault();
    void forgetDefault();
    void returnToDefault();
    void confirmDeletePreset (const juce::File& preset);
    void deletePreset (const juce::File& preset);
    void confirmDeleteAllPresets();
    void deleteAllPresets();
    void showPresetFolder();

    // Moves the capture to the Trash when it lies in the captures folder.
    void trashCapture (const juce::File& capture);
    void confirmTrashAll();
    void showCaptureFolder();

    // What the open dialog for a loop file or a folder starts with.
    struct ChooserSettings
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
        int flags = 0;
    };
    [[nodiscard]] static ChooserSettings chooserSettings (bool folder);
    void openChooser (bool folder);
    // The dialog's answer; an empty file is a cancel.
    void loopChosen (const juce::File& chosen, bool folder);

    // Set while the loop menu is open, so the window's end dismisses it.
    bool loopMenuOpen = false;

    //==========================================================================
    // Members, in construction order.
    VantorikProcessor& proc;
    std::unique_ptr<juce::FileChooser> chooser;
    LoopName loopTitle { this };
    KindTag kindTag { this };
    MixWithTag mixWithTag { this };
    FillTag fillTag { this };

    // What the poll last acted on; the first tick refreshes everything.
    float fillShown = -1.0f;
    // The fill pitch the PITCH knob's marker was last set for.
    float fillPitchShown = 0.0f;
    juce::String patternText { "New every bar" };
    bool lastBypassed = false;
    int lastChangeCount = -1;
    int lastPileVersion = -1;
    int lastMixWithTrack = -1;
    int lastLoopKind = -1;
    bool lastPlayStraight = false;
    bool lastDiceRunning = false;
    int lastPlayingStep = -2;
    double lastPlayingBeat = -1.0;
    int lastCut = -1;
    bool lastKeep = false;
    bool lastRecThru = false;
    juce::String lastRecStatus;

    bool dark = false;
    juce::Component content;
    juce::AffineTransform contentTransform;
    bool ready = false;
    KnobLook knobLook { *this };
    MenuLook menuLook { *this };
    SrButton prevButton { *this, "Previous loop", SrButton::Icon::prev };
    SrButton nextButton { *this, "Next loop", SrButton::Icon::next };
    SrButton randomButton { *this, "Random loop", SrButton::Icon::dice };
    SrButton darkButton { *this, "Dark mode", SrButton::Icon::moon };
    LoopDisplay loopDisplay { proc, *this };
    BonePile bonePile { this };
    juce::OwnedArray<SrButton> cutButtons;
    SrButton grooveButton { *this, "Groove", SrButton::Icon::none };
    SrButton advancedButton { *this, "Advanced", SrButton::Icon::none };
    SrButton updateButton { *this, "Update", SrButton::Icon::none };
    juce::String shownUpdateVersion;
    juce::Slider chaosKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider swingKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider mixKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider sensSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    TrimSlider trimSlider;
    PitchKnob pitchKnob;
    ValueBox chaosBox, swingBox, mixBox, pitchBox, trimBox;
    // chaos, swing, mix, sens, transpose, trim
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 6> sliderAttachments;
    // Rev, Pitch, Pan, Filter, Stutter, Volume, Reverb, Delay, Drive
    std::array<SrButton, 9> fxButtons = makeFxButtons (*this);
    // groove, rev, pitch, pan, filter, stutter, volume, reverb, delay, drive
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 10> buttonAttachments;
    AboutHotspot aboutHotspot;
    AboutPanel aboutPanel { this };
    TipWindow tipWindow { this, 600 };

private:
    [[nodiscard]] static std::array<SrButton, 9> makeFxButtons (LookOwner& owner);
    void buildControls();
    void setupEffectToggles();
    void setupKnobs();
    void layOut();
    void rememberScale (float scale);

    // The view the controls were last given.
    bool shownAdvanced = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorikEditor)
};
