#include "processor/PluginProcessor.h"

VantorikProcessor::VantorikProcessor (bool liteEdition)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      lite (liteEdition)
{
}
