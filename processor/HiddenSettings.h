#pragma once

#include "processor/PluginProcessor.h"

// The LITE edition keeps every setting its window does not show here, in a
// parameter tree of its own that no host ever sees. It is a processor only
// because a parameter tree needs one to live on: it has no audio, no window
// and no state of its own (its values travel inside the owner's state).
class VantorikProcessor::HiddenSettings final : public juce::AudioProcessor
{
public:
    HiddenSettings();
    ~HiddenSettings() override;

    const juce::String getName() const override;
    void prepareToPlay (double, int) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;

    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HiddenSettings)
};
