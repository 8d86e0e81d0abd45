/*
 * Builds the window, fits its fixed design space to the size the host gives, and places the
 * controls in it. The constructor makes the controls, moves them into content, picks an opening
 * scale and sets the size, which runs resized. From then on a resize computes the scale and
 * transform, remembers the scale and lays the controls out in design units. The ready flag
 * separates the two phases: while it is false, sizing the window stores nothing.
 */
#include "editor/VantorikEditor.h"

#include "editor/EditorLayout.h"
#include "services/BuildSettings.h"
#include "services/ServiceThreads.h"
#include "services/Update.h"

#include <cmath>

namespace
{
// The setting "scale", 1.0 when absent; a value that is not finite counts as
// absent, so a damaged file never gives a window no screen can show.
double settingScale (juce::PropertiesFile& settings)
{
    const double s = settings.getDoubleValue ("scale", 1.0);
    return std::isfinite (s) ? s : 1.0;
}
} // namespace

VantorikEditor::VantorikEditor (VantorikProcessor& processor) : juce::AudioProcessorEditor (processor), proc (processor)
{
    dark = ThemeSetting::file()->getBoolValue ("dark", false);
    // An opaque component must paint its whole area, including the margins beside content when the
    // window has another shape.
    setOpaque (true);

    buildControls();

    // The processor keeps the service workers' holder for its life once a
    // window starts the update check: when the last instance goes, a fetch
    // still running is stopped and joined before the host can unload us.
    {
        // The holder is made once per processor, so a window opened again reuses it. It has to
        // exist before the update check starts below.
        const juce::ScopedLock sl (proc.messageLock);
        if (proc.serviceThreads == nullptr)
            proc.serviceThreads = std::make_shared<ServiceThreads::Use>();
    }
    Update::start ("VANTORIK", BuildSettings::version());

    for (juce::Component* tag : { (juce::Component*) &kindTag, (juce::Component*) &fillTag, (juce::Component*) &mixWithTag })
    {
        tag->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        tag->setRepaintsOnMouseActivity (true);
        addAndMakeVisible (tag);
    }
    kindTag.setComponentID ("kindtag");
    fillTag.setComponentID ("fill");
    mixWithTag.setComponentID ("mixwith");

    content.setComponentID ("content");
    // Content takes no clicks itself but lets its children have them, so a click between controls
    // falls through to the editor.
    content.setInterceptsMouseClicks (false, true);
    const auto children = getChildren(); // a copy: moving a child changes the list
    for (auto* child : children)
        if (child != &tipWindow)
        {
            // A child that was hidden before the move stays hidden after it; addAndMakeVisible
            // would show it.
            const bool visible = child->isVisible();
            content.addChildComponent (child); // moves it, keeping the order
            child->setVisible (visible);
        }
    addAndMakeVisible (content);

    // The tip window stays a direct child of the editor, outside the scaling, and must be raised
    // because content was just added above it.
    tipWindow.toFront (false);
    tipWindow.showTips = ThemeSetting::file()->getBoolValue ("tips", true);

    double s0 = 0.0;
    {
        const juce::ScopedLock sl (proc.messageLock);
        s0 = proc.uiScale;
    }
    // The negated comparison also catches NaN, and isfinite catches infinity. A processor without
    // a usable scale, such as 0, falls back to the settings file.
    if (! (s0 > 0.0) || ! std::isfinite (s0))
        s0 = settingScale (*ThemeSetting::file());

    setResizable (true, true);
    // These are the design size times 0.6, rounded up, and times 3.0: 848 * 0.6 = 508.8 gives 509,
    // and 656 * 3 = 1968.
    setResizeLimits (509, 394, 2544, 1968);
    // Only the opening size is held to this range: a remembered 2.6 opens at 2.0, and 0.3 opens at
    // 0.6.
    const double s = s0 < smallestScale ? smallestScale : juce::jmin (s0, largestOpeningScale);
    setSize (juce::roundToInt (designWidth * s), juce::roundToInt (designHeight * s));

    // Set after setSize, so the clamped opening scale does not overwrite the remembered one during
    // that first layout.
    ready = true;
    setDark (dark);
    applyView();
    startTimer (33);
}

VantorikEditor::~VantorikEditor()
{
    stopTimer();
    // An open loop menu draws with menuLook, which goes with this window.
    if (loopMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    // Cards own themselves; none may outlive the window it covers.
    Card::closeAll (content);
    // The casts give the list a single element type, since its last two sliders are of derived
    // classes.
    for (juce::Slider* s : { &chaosKnob, &swingKnob, &mixKnob, &sensSlider, (juce::Slider*) &pitchKnob,
                             (juce::Slider*) &trimSlider })
        s->setLookAndFeel (nullptr);
}

void VantorikEditor::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The smaller ratio keeps the whole design visible. A window of 1696 x 984 has ratios 2.0 and
    // 1.5, so the scale is 1.5, content is 1272 wide and 212 is left free on either side.
    const float s = juce::jmin (w / (float) designWidth, h / (float) designHeight);

    contentTransform = juce::AffineTransform::scale (s).translated ((w - (float) designWidth * s) / 2.0f,
                                                                     (h - (float) designHeight * s) / 2.0f);
    // The bounds stay at the design size and the transform does all the scaling, so layOut never
    // needs to know the scale.
    content.setBounds (0, 0, designWidth, designHeight);
    content.setTransform (contentTransform);

    if (ready)
        rememberScale (s);

    layOut();
}

void VantorikEditor::rememberScale (float scale)
{
    {
        // The lock covers just the assignment; the file is read and written after it is released.
        const juce::ScopedLock sl (proc.messageLock);
        proc.uiScale = (double) scale;
    }

    auto settings = ThemeSetting::file();
    // The processor gets every scale, the file only a real change: against a stored 1.5, 1.5005 is
    // skipped and 1.502 is written.
    if (std::abs ((double) scale - settingScale (*settings)) > scaleWriteTolerance)
    {
        settings->setValue ("scale", (double) scale);
        (void) settings->saveIfNeeded();
    }
}

void VantorikEditor::layOut()
{
    using EditorLayout::Slot;
    // Maps a slot of the layout table to its control. A null result is skipped by the loop below,
    // so a slot without a control does no harm.
    const auto component = [this] (Slot slot) -> juce::Component*
    {
        switch (slot)
        {
            case Slot::darkButton: return &darkButton;
            case Slot::randomButton: return &randomButton;
            case Slot::nextButton: return &nextButton;
            case Slot::prevButton: return &prevButton;
            case Slot::loopTitle: return &loopTitle;
            case Slot::kindTag: return &kindTag;
            case Slot::advancedButton: return &advancedButton;
            case Slot::updateButton: return &updateButton;
            case Slot::aboutHotspot: return &aboutHotspot;
            case Slot::loopDisplay: return &loopDisplay;
            case Slot::bonePile: return &bonePile;
            // OwnedArray returns null for an index past its end, so a layout that runs with fewer
            // cut buttons just leaves those slots out.
            case Slot::cut0: return cutButtons[0];
            case Slot::cut1: return cutButtons[1];
            case Slot::cut2: return cutButtons[2];
            case Slot::cut3: return cutButtons[3];
            case Slot::sensSlider: return &sensSlider;
            case Slot::chaosKnob: return &chaosKnob;
            case Slot::chaosBox: return &chaosBox;
            case Slot::swingKnob: return &swingKnob;
            case Slot::swingBox: return &swingBox;
            case Slot::mixKnob: return &mixKnob;
            case Slot::mixBox: return &mixBox;
            case Slot::mixWithTag: return &mixWithTag;
            case Slot::fillTag: return &fillTag;
            case Slot::grooveButton: return &grooveButton;
            case Slot::trimSlider: return &trimSlider;
            case Slot::trimBox: return &trimBox;
            case Slot::pitchKnob: return &pitchKnob;
            case Slot::pitchBox: return &pitchBox;
            case Slot::aboutPanel: return &aboutPanel;
        }
        return nullptr;
    };

    // The places depend on the view last given to the controls and on the Groove button's ideal
    // width, so a change of either needs a new layout.
    for (const auto& place : EditorLayout::places (shownAdvanced, grooveButton.idealWidth()))
        if (auto* c = component (place.slot))
            c->setBounds (place.bounds);

    // Effect toggles are found by parameter ID instead of by slot, and an ID without a toggle is
    // passed over.
    for (const auto& fx : EditorLayout::fxGrid())
        if (auto* b = fxButton (fx.parameterId))
        {
            b->setBounds (fx.bounds);
            b->cornerStyle = fx.corners;
        }
}
