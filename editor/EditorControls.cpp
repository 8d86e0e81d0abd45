/*
 * Builds the window's controls and connects them. buildControls sets up the buttons and panels and
 * calls setupEffectToggles and setupKnobs, which passes five of its six sliders through setupKnob.
 * Toggles and sliders reach their parameters through attachments, so clicks, drags and host
 * changes stay in step; the other buttons call an action of the editor. The order of the add calls
 * is also the stacking order, with later components in front.
 */
#include "editor/VantorikEditor.h"

#include "processor/Params.h"

namespace
{
using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

// One effect toggle: everything about it keyed by its parameter ID. The rows
// are in the order of the window's fxButtons and of their attachments.
struct FxToggle
{
    // Serves as parameter ID, component ID and key of fxIndex.
    const char* id;
    const char* text;
    SrButton::Icon icon;
    const char* tip;
};

constexpr FxToggle fxToggles[] {
    { "rev", "Rev", SrButton::Icon::reverse, "REVERSE: CHAOS may play a step backwards, so it swells into the next step" },
    { "pitch", "Pitch", SrButton::Icon::pitch, "PITCH: CHAOS may pitch a step up or down, up to 12 semitones" },
    { "pan", "Pan", SrButton::Icon::pan,
      "PAN: CHAOS may move a step to the left or right, further with more CHAOS (kicks and snares stay centred with "
      "GROOVE)" },
    { "filter", "Filter", SrButton::Icon::filter,
      "FILTER: CHAOS may muffle a step (low-pass) or thin it out (high-pass), stronger with more CHAOS" },
    { "stutter", "Stutter", SrButton::Icon::stutter,
      "STUTTER: CHAOS may cut a step in 2 or 4 equal pieces, each playing the slice's start (never 3)" },
    { "volume", "Volume", SrButton::Icon::volume,
      "VOLUME: CHAOS may make a step quieter, like a ghost note (-3, -6 or -9 dB); from 50 % it may drop a step out "
      "(hollow number), never the downbeat or two in a row" },
    { "reverb", "Reverb", SrButton::Icon::reverb,
      "REVERB: from 30 % CHAOS a step may go to a plate reverb (the delay's echoes go in too): short and bright at 30 "
      "%, up to 2 s, darker and lower at 100 %" },
    { "delay", "Delay", SrButton::Icon::delay,
      "DELAY: from 30 % CHAOS a step may go to a tape delay, one CUT step long: subtle at 30 %; at 100 % more repeats "
      "(about 4 steps long), a resonant 300 Hz - 1.5 kHz band and audible wow and flutter" },
    { "drive", "Drive", SrButton::Icon::drive,
      "DRIVE: tube saturation on the whole loop at the top of CHAOS (it starts at 70 % and is clearly heard from 80 %; "
      "full at 100 %), as loud as before (oversampled 2x)" },
};

// A tenth row also needs the 9 changed in the button array and index sequence, and its ID in
// fxAddOrder; a row missing there would get neither a tooltip nor an attachment and would not be
// added to the window.
static_assert (std::size (fxToggles) == 9);

// The order the toggles are added to the window (and so stacked).
constexpr const char* fxAddOrder[] { "rev", "pitch", "pan", "filter", "stutter", "volume", "delay", "reverb", "drive" };

template <size_t... I>
std::array<SrButton, 9> fxButtonsFor (LookOwner& owner, std::index_sequence<I...>)
{
    return { SrButton (owner, fxToggles[I].text, fxToggles[I].icon)... };
}

int fxIndex (const juce::String& id)
{
    for (int i = 0; i < (int) std::size (fxToggles); ++i)
        if (id == fxToggles[i].id)
            return i;
    return -1;
}

const juce::String trimTip = "TRIM: the diced loop's level, -24..+12 dB, all the way down = OFF (silent; MIX WITH "
                             "LOOP's original stays). Drag or scroll (Shift = fine), or click the number to type it (\"off\" "
                             "too). Double-click = 0 dB";
} // namespace

std::array<SrButton, 9> VantorikEditor::makeFxButtons (LookOwner& owner)
{
    return fxButtonsFor (owner, std::make_index_sequence<9>());
}

// Null for any ID outside the table, "groove" included, so the caller must check.
SrButton* VantorikEditor::fxButton (const juce::String& parameterId)
{
    const int i = fxIndex (parameterId);
    return i < 0 ? nullptr : &fxButtons[(size_t) i];
}

void VantorikEditor::setupEffectToggles()
{
    // Reverb and delay swap places here against the table, so the row is looked up by ID; each ID
    // listed has one, which rules out -1.
    for (const char* id : fxAddOrder)
    {
        const int i = fxIndex (id);
        auto& b = fxButtons[(size_t) i];
        // Needed for the attachment: it passes on the toggle state, which a click would otherwise
        // leave unchanged.
        b.setClickingTogglesState (true);
        b.setComponentID (id);
        b.setTooltip (fxToggles[i].tip);
        addAndMakeVisible (b);
        // Slot 0 is GROOVE's; the effects follow in the rows' order.
        buttonAttachments[(size_t) i + 1] = std::make_unique<Attachment> (proc.parameters, id, b);
    }
}

void VantorikEditor::setupKnob (juce::Slider& slider, ValueBox& box, const char* id, float doubleClickValue,
                                std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                std::function<std::optional<float> (const juce::String&)> parse)
{
    slider.setLookAndFeel (&knobLook);
    // Angles run clockwise from the top: 225 to 495 degrees, a sweep of 270 with the gap at the
    // bottom. The true stops a drag at the ends.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    slider.setMouseDragSensitivity (220);
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.setComponentID (id);
    addAndMakeVisible (slider);
    // The old attachment goes before the new one is built, so two never listen to the slider at
    // once.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (proc.parameters, id, slider);
    // Must follow the attachment, whose constructor sets the parameter's default as the return
    // value. The modifier makes an Alt-click do the same as a double-click.
    slider.setDoubleClickReturnValue (true, doubleClickValue, juce::ModifierKeys::altModifier);
    // Runs for host changes too, since the attachment sets the slider with a notification.
    slider.onValueChange = [this] { refreshTexts(); };

    box.setComponentID (juce::String ("value:") + id);
    addAndMakeVisible (box);
    // The callback keeps the bare id pointer, so id must outlive the box; the string literals
    // passed by setupKnobs do.
    box.onValueTyped = [this, id, parse = std::move (parse)] (const juce::String& text)
    {
        if (const auto value = parse (text))
            proc.setPlain (id, *value);
        // Runs even when the text did not parse and the parameter stayed as it was.
        refreshTexts();
    };
}

void VantorikEditor::setupKnobs()
{
    chaosKnob.setTooltip ("How often and how far steps jump: 0 = the plain loop");
    swingKnob.setTooltip ("50% = straight, 66% = triplet feel, 75% = most. Pushes every second 1/16 (1/8 with the 1/8 "
                          "and 1/4 cuts)");
    mixKnob.setTooltip ("The loop over what comes in on the track: 100% = the loop alone, lower = the dry track "
                        "underneath");
    pitchKnob.setTooltip ("PITCH: the whole loop up or down, -12..+12 semitones (sampler style: higher = faster and "
                          "shorter). Drag or scroll: semitones; hold Shift: cents. Double-click = 0");
    trimSlider.setTooltip (trimTip);

    // Slot 3 is left out here because SENS takes it below. MIX shares the CHAOS parser.
    setupKnob (chaosKnob, chaosBox, "chaos", 25.0f, sliderAttachments[0], &Params::parseChaos);
    setupKnob (swingKnob, swingBox, "swing", 50.0f, sliderAttachments[1], &Params::parseSwing);
    setupKnob (mixKnob, mixBox, "mix", 100.0f, sliderAttachments[2], &Params::parseChaos);
    setupKnob (pitchKnob, pitchBox, "transpose", 0.0f, sliderAttachments[4], &Params::parseSemis);
    pitchKnob.getProperties().set ("bipolar", true);
    // Comes after setupKnob, which would put the sensitivity back to 220.
    pitchKnob.setMouseDragSensitivity ((int) PitchKnob::coarsePixels);
    setupKnob (trimSlider, trimBox, "trim", 0.0f, sliderAttachments[5], &Params::parseTrim);

    // SENS has no value box, so it is wired by hand instead of through setupKnob, and its callback
    // repaints the window.
    sensSlider.setLookAndFeel (&knobLook);
    sensSlider.setComponentID ("sens");
    sensSlider.setTooltip ("How easily HITS finds a hit: lower = only clear hits, higher = ghost notes and soft hits too");
    addAndMakeVisible (sensSlider);
    sliderAttachments[3] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (proc.parameters, "sens",
                                                                                                 sensSlider);
    sensSlider.setDoubleClickReturnValue (true, 50.0, juce::ModifierKeys::altModifier);
    sensSlider.onValueChange = [this] { sensMoved(); };
}

void VantorikEditor::buildControls()
{
    const auto header = [this] (SrButton& b, const juce::String& tip, std::function<void()> click)
    {
        b.setTooltip (tip);
        b.onClick = std::move (click);
        addAndMakeVisible (b);
    };
    randomButton.accentStyle = true;
    header (prevButton, "Previous loop", [this] { previousLoop(); });
    header (nextButton, "Next loop", [this] { nextLoop(); });
    header (randomButton, "Random loop from the folder", [this] { randomLoop(); });
    header (darkButton, "Dark mode", [this] { switchTheme(); });

    loopTitle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    loopTitle.setTooltip ("Choose a loop or a folder");
    addAndMakeVisible (loopTitle);

    loopDisplay.setComponentID ("display");
    addAndMakeVisible (loopDisplay);
    addAndMakeVisible (bonePile);

    loopDisplay.previewButton.onClick = [this] { togglePreview(); };
    loopDisplay.thruButton.onClick = [this] { clickThru(); };
    loopDisplay.captureButton.onClick = [this] { clickCapture(); };
    // The captured i becomes an index into LoopDisplay::captureBarChoices, so the buttons must be
    // in that array's order.
    for (int i = 0; i < loopDisplay.barButtons.size(); ++i)
        loopDisplay.barButtons[i]->onClick = [this, i] { chooseCaptureBars (i); };

    const int cutCorners[] { SrButton::top, SrButton::none, SrButton::none, SrButton::bottom };
    // i is also the plain value of the "cut" parameter, which chooseCut limits to 0..3. These
    // buttons get no attachment here: a click sets the parameter through chooseCut.
    for (int i = 0; i < 4; ++i)
    {
        const juce::String text = Params::cutNames[(size_t) i];
        auto* b = cutButtons.add (new SrButton (*this, text, SrButton::Icon::none));
        b->cornerStyle = cutCorners[i];
        b->setComponentID ("cut:" + juce::String (i));
        b->setTooltip (i == 0 ? juce::String ("Cut at every hit") : "Cut every " + text + " note");
        b->onClick = [this, i] { chooseCut (i); };
        addAndMakeVisible (b);
    }

    grooveButton.label = "Groove";
    grooveButton.textHeight = 13.0f;
    grooveButton.setClickingTogglesState (true);
    grooveButton.setComponentID ("groove");
    grooveButton.setTooltip ("Keep the groove: kick spots only get kicks, snare spots only snares; hats and the rest "
                             "get thrown around");
    addAndMakeVisible (grooveButton);
    buttonAttachments[0] = std::make_unique<Attachment> (proc.parameters, "groove", grooveButton);

    setupEffectToggles();
    setupKnobs();

    aboutHotspot.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutHotspot.setTooltip ("About VANTORIK");
    aboutHotspot.setComponentID ("aboutlogo");
    aboutHotspot.onClick = [this] { openAbout(); };
    addAndMakeVisible (aboutHotspot);

    aboutPanel.setComponentID ("about");
    aboutPanel.tips.setComponentID ("aboutTips");
    aboutPanel.tips.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutPanel.tips.setRepaintsOnMouseActivity (true);
    // Added hidden; openAbout shows it. The two buttons added below end up in front of it, so
    // openAbout must also bring it to the front.
    addChildComponent (aboutPanel);

    advancedButton.setComponentID ("advanced");
    advancedButton.onClick = [this] { switchView(); };
    addAndMakeVisible (advancedButton);

    updateButton.accentStyle = true;
    updateButton.setComponentID ("update");
    updateButton.onClick = [this] { openUpdate(); };
    // Added without being made visible, unlike the other buttons.
    addChildComponent (updateButton);
}
