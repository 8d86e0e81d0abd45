/*
 * Builds the LITE window on the heap; the caller owns it.
 */
#include "lite/LiteFactory.h"

#include "lite/LiteEditor.h"

juce::AudioProcessorEditor* createLiteEditor (VantorikProcessor& processor)
{
    return new LiteEditor (processor);
}
