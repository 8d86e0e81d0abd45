/*
 * Builds the parameter tree on a processor that does nothing else: the overrides leave audio,
 * programs and state alone and return neutral values. Code that needs the settings goes straight
 * to the parameters member.
 */
#include "processor/HiddenSettings.h"

// Both buses start disabled. The tree gets no undo manager, and it is tied to this object, so it
// must not be used after the processor is gone.
VantorikProcessor::HiddenSettings::HiddenSettings()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      parameters (*this, nullptr, "VANTORIK", createLayout (2))
{
}

VantorikProcessor::HiddenSettings::~HiddenSettings() = default;

const juce::String VantorikProcessor::HiddenSettings::getName() const { return "hidden"; }
void VantorikProcessor::HiddenSettings::prepareToPlay (double, int) {}
void VantorikProcessor::HiddenSettings::releaseResources() {}
void VantorikProcessor::HiddenSettings::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
double VantorikProcessor::HiddenSettings::getTailLengthSeconds() const { return 0.0; }
bool VantorikProcessor::HiddenSettings::acceptsMidi() const { return false; }
bool VantorikProcessor::HiddenSettings::producesMidi() const { return false; }
// Null goes together with hasEditor returning false; change both or neither.
juce::AudioProcessorEditor* VantorikProcessor::HiddenSettings::createEditor() { return nullptr; }
bool VantorikProcessor::HiddenSettings::hasEditor() const { return false; }
int VantorikProcessor::HiddenSettings::getNumPrograms() { return 1; }
int VantorikProcessor::HiddenSettings::getCurrentProgram() { return 0; }
void VantorikProcessor::HiddenSettings::setCurrentProgram (int) {}
const juce::String VantorikProcessor::HiddenSettings::getProgramName (int) { return {}; }
void VantorikProcessor::HiddenSettings::changeProgramName (int, const juce::String&) {}
// Leaves the block empty, so saving through this call would lose the values; they have to be read
// from the tree.
void VantorikProcessor::HiddenSettings::getStateInformation (juce::MemoryBlock&) {}
void VantorikProcessor::HiddenSettings::setStateInformation (const void*, int) {}
