#include "processor/PluginProcessor.h"

// Temporary bodies for operations whose real home has not landed yet, so the
// parts that call them build. Each goes when its own file arrives.

// Captures: the real bodies arrive with Captures.cpp.
juce::Array<juce::File> VantorikProcessor::captureList() const { return {}; }
void VantorikProcessor::trashCaptures (const juce::Array<juce::File>&) {}
void VantorikProcessor::handleCaptureResult() {}
