/*
 * Builds the LITE window, connects its controls to the processor and keeps sizes, colours and the
 * MIX readout up to date. The controls sit in a content component of fixed size, which is scaled
 * as a whole to fit the window. A turn of the knob reaches the parameter through the attachment
 * and the readout through refreshValues; a typed value goes to the parameter first, and the
 * readout is then written from it. The theme and the tips come from the settings file.
 */
#include "lite/LiteEditor.h"

#include "lite/LiteLayout.h"
#include "look/Card.h"
#include "look/LookFont.h"
#include "look/ThemeSetting.h"
#include "processor/Params.h"
#include "services/ServiceThreads.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

LiteEditor::LiteEditor (VantorikProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse), processor (processorToUse)
{
    // resized() finds each child's place by this ID, so the IDs must be set before setSize below
    // triggers the first layout.
    content.setComponentID ("content");
    stage.setComponentID ("stage");
    nameButton.setComponentID ("name");
    dragWav.setComponentID ("dragWav");
    thruButton.setComponentID ("thru");
    cutSwitch.setComponentID ("cut");
    about.setComponentID ("about");
    mixKnob.setComponentID ("mixKnob");
    mixBox.setComponentID ("mixBox");

    stage.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nameButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nameButton.setRepaintsOnMouseActivity (true);
    // JUCE builds its dragging hand from a GIF whose decoder reads out of
    // bounds; the system's move cursor says "drag" as well.
    dragWav.setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
    // The button's paint asks whether the mouse is over it, so entering and leaving must cause a
    // repaint.
    dragWav.setRepaintsOnMouseActivity (true);
    thruButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    thruButton.setRepaintsOnMouseActivity (true);
    cutSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    stage.setTooltip ("Click to roll: a new pattern, CHAOS and fill from the recorded bars. Nothing changes until "
                      "the next click. New sound from the track: THRU");
    nameButton.setTooltip ("About VANTORIK LITE: donate, website, tips");
    dragWav.setTooltip ("Drag the pattern playing now into your DAW (a WAV, saved in Music / VANTORIK Renders)");
    thruButton.setTooltip ("THRU: hear the track as it comes in while it is recorded in whole bars (up to 8). It "
                           "stops by itself when the DAW's loop comes round (taking the whole loop) or the track "
                           "goes silent; or click again: it finishes the bar. Then the dice rolls a new pattern "
                           "from what it recorded");
    cutSwitch.setTooltip ("CUT: where the track is cut into pieces - every hit, 1/16, 1/8 or 1/4 notes");

    addAndMakeVisible (content);
    // Children of content, not of the editor, so that its transform scales them all together.
    for (auto* c : std::initializer_list<juce::Component*> { &stage, &nameButton, &dragWav, &thruButton, &cutSwitch, &mixKnob })
        content.addAndMakeVisible (c);
    // Added without being made visible, so the panel starts hidden.
    content.addChildComponent (about);

    mixKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mixKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // JUCE measures these angles clockwise from the top: 1.25 pi is the lower left and 2.75 pi the
    // lower right, a sweep of 270 degrees with the middle value straight up.
    mixKnob.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    mixKnob.setLookAndFeel (&look);
    mixKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    mixKnob.onValueChange = [this] {
        refreshValues();
        content.repaint();
    };

    content.addAndMakeVisible (mixBox);
    mixBox.setLookAndFeel (&look);
    mixBox.setFont (LookFont::font (18.0f, true));
    mixBox.setTooltip ("Click to type a value");
    mixBox.onValueTyped = [this] (const juce::String& text) {
        // Text that gives no number leaves the parameter alone; refreshValues then puts the
        // current value back in the box.
        if (const auto value = Params::parseNumber (text, 0.0f, 100.0f))
            processor.setPlain ("mix", *value);
        refreshValues();
    };

    colourValues();
    refreshValues();

    mixAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, "mix", mixKnob);
    // Must follow the attachment, which sets the knob's range and a double-click value of its own.
    mixKnob.setDoubleClickReturnValue (true, 40.0);
    mixKnob.setTooltip ("The diced sound over the track: 100 % = only the dice, lower = the track underneath");

    applyTipDelay (ThemeSetting::file()->getBoolValue ("tips", true));

    constrainer.setFixedAspectRatio (1.0);
    // From three quarters to twice the opening size of 440.
    constrainer.setSizeLimits (330, 330, 880, 880);
    setConstrainer (&constrainer);
    setResizable (true, true);
    // Calls resized(), so the children and the constrainer have to be in place by now.
    setSize (440, 440);

    // The About panel's links and the problem report run on service workers:
    // the processor keeps their holder for its life, so the last instance to
    // go stops and joins them before the host can unload us.
    {
        // The first editor of this processor creates the holder and later ones find it there;
        // closing an editor does not release it.
        const juce::ScopedLock sl (processor.messageLock);
        if (processor.serviceThreads == nullptr)
            processor.serviceThreads = std::make_shared<ServiceThreads::Use>();
    }

    // Both counters are read before the timer starts, so they are set when its first callback
    // comes.
    serialSeen = processor.shuffler.patternSerial.load();
    rollsSeen = processor.liteRolls.load();
    startTimer (stillMs);
}

LiteEditor::~LiteEditor()
{
    stopTimer();
    // No card of this window outlives it.
    Card::closeAll (content);
    // The knob and the box must let go of look before the members are destroyed, or one of them
    // could be left pointing at a dead object.
    mixKnob.setLookAndFeel (nullptr);
    mixBox.setLookAndFeel (nullptr);
}

void LiteEditor::paint (juce::Graphics& g)
{
    // Only seen when a host gives the window a shape that is not square.
    g.fillAll (palette().background);
}

void LiteEditor::resized()
{
    // The content scales by the smaller side and is centred, so a host that
    // ignores the square shape still shows the whole window.
    const float side = (float) juce::jmin (getWidth(), getHeight());
    const float scale = side / litelayout::designSize;
    const auto size = (int) litelayout::designSize;
    // The bounds stay the same at every window size and only the transform changes, so painting
    // and layout can use fixed coordinates. In a window of 600 by 440 the side is 440 and the
    // content moves 80 to the right.
    content.setBounds (0, 0, size, size);
    content.setTransform (juce::AffineTransform::scale (scale).translated (((float) getWidth() - side) / 2.0f,
                                                                          ((float) getHeight() - side) / 2.0f));

    for (auto* child : content.getChildren())
    {
        // A child whose ID has no place in the layout keeps the bounds it has.
        const auto place = litelayout::boundsOf (child->getComponentID());
        if (! place.isEmpty())
            child->setBounds (place);
    }
}

bool LiteEditor::darkSetting()
{
    return ThemeSetting::file()->getBoolValue ("dark", false);
}

const Theme& LiteEditor::palette()
{
    // Looked up at each call, so a changed setting shows at the next paint.
    return darkSetting() ? Theme::dark() : Theme::light();
}

// The label keeps these colours, so this has to run again after every change of theme. The editing
// background and outline are transparent, so that typing looks like the plain readout.
void LiteEditor::colourValues()
{
    const auto& theme = palette();
    mixBox.setColour (juce::Label::textColourId, theme.text);
    mixBox.setColour (juce::Label::textWhenEditingColourId, theme.text);
    mixBox.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    mixBox.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    mixBox.setColour (juce::TextEditor::highlightColourId, theme.line);
    mixBox.setColour (juce::TextEditor::highlightedTextColourId, theme.text);
    mixBox.setColour (juce::CaretComponent::caretColourId, theme.text);
    mixBox.repaint();
}

void LiteEditor::refreshValues()
{
    const auto* mix = processor.raw ("mix");
    // While the user is typing, the box is left alone, or a moving parameter would overwrite the
    // input.
    if (mix == nullptr || mixBox.isBeingEdited())
        return;
    // A mix of 39.6 reads "40%"; the parameter itself is not rounded.
    const auto text = juce::String (juce::roundToInt (mix->load())) + "%";
    // Sent without notification, so that showing a value is not taken for typing one.
    if (mixBox.getText() != text)
        mixBox.setText (text, juce::dontSendNotification);
}

int LiteEditor::tipDelayMs (bool tipsOn) noexcept
{
    // Off is only a very long wait: 1000000 ms is more than 16 minutes with the mouse at rest.
    return tipsOn ? 600 : 1000000;
}

void LiteEditor::applyTipDelay (bool tipsOn)
{
    tipDelay = tipDelayMs (tipsOn);
    tipWindow.setMillisecondsBeforeTipAppears (tipDelay);
}

double LiteEditor::now()
{
    // Milliseconds from a running counter, not the time of day, so only differences between two
    // calls mean anything.
    return juce::Time::getMillisecondCounterHiRes();
}
