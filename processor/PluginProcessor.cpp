#include "processor/PluginProcessor.h"

#include "engine/Log.h"
#include "processor/Params.h"
#include "processor/HiddenSettings.h"

juce::File VantorikProcessor::captureFolderForTests;
juce::File VantorikProcessor::presetFolderForTests;
bool VantorikProcessor::liteFolders = false;

namespace
{
// Hosts scan by constructing us, and the LV2 build step loads the binary to
// write its description: nothing here may need a host, a window or audio.
void setNotifyingHost (juce::RangedAudioParameter* parameter, float plain)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}
} // namespace

VantorikProcessor::VantorikProcessor (bool liteEdition)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      lite (liteEdition),
      // The LITE face shows only cut, mix and bypass; every other read then
      // falls through to the hidden set.
      parameters (*this, nullptr, "VANTORIK", createLayout (liteEdition ? 1 : 0))
{
    if (lite)
        hidden = std::make_unique<HiddenSettings>();

    resolveLiveValues();

    if (lite)
    {
        Log::setName ("VANTORIK LITE");
        liteFolders = true;
        captureBars = 2;
        mixWithPinned = true;
        mixWithTrack = true;
        setNotifyingHost (findParameter ("chaos"), 30.0f);
        setNotifyingHost (findParameter ("mix"), Params::liteMix);
        setNotifyingHost (findParameter ("cut"), 2.0f);
        liteThru = true;
    }

    // Taken after the LITE values, so the timer's first tick sees no change.
    lastChaos = chaos01();
    lastKeep = keepOn();
    lastGroove = grooveOn();

    // Once every member exists, since loading sets a loop and cuts it; and
    // before the timer starts, so the preset's values are not logged as moves.
    // The hidden default never counts as the preset the user loaded.
    if (! lite && hasDefaultPreset())
    {
        loadPreset (presetFolder().getChildFile (".Default"));
        currentPreset = juce::File();
    }

    startTimer (33);
    Log::write ("---- " + Log::name + " " + VANTORIK_VERSION_TEXT + " opened");
}

VantorikProcessor::~VantorikProcessor()
{
    // First, so no tick runs while the members go.
    stopTimer();
    // A Linux client may delete us on a host thread while the plug-in's own
    // message thread is inside a tick; the tick holds messageLock throughout,
    // so taking it here waits for that tick to finish.
    const juce::ScopedLock sl (messageLock);
}

const juce::String VantorikProcessor::getName() const { return "VANTORIK"; }
double VantorikProcessor::getTailLengthSeconds() const { return 0.0; }
bool VantorikProcessor::acceptsMidi() const { return false; }
bool VantorikProcessor::producesMidi() const { return false; }
bool VantorikProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorParameter* VantorikProcessor::getBypassParameter() const { return bypassParameter; }
bool VantorikProcessor::hasEditor() const { return true; }
int VantorikProcessor::getNumPrograms() { return 1; }
int VantorikProcessor::getCurrentProgram() { return 0; }
void VantorikProcessor::setCurrentProgram (int) {}
const juce::String VantorikProcessor::getProgramName (int) { return {}; }
void VantorikProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* VantorikProcessor::createEditor()
{
    if (editorFactory != nullptr)
        return editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VantorikProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // A missing input bus reads as disabled.
    const auto input = layouts.getMainInputChannelSet();
    return input == output || input == juce::AudioChannelSet::disabled();
}
