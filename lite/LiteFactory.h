#pragma once

#include "processor/PluginProcessor.h"

// The LITE edition's window, as the processor's editorFactory builds it.
[[nodiscard]] juce::AudioProcessorEditor* createLiteEditor (VantorikProcessor& processor);
