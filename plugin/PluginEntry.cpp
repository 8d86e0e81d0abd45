// The plug-in's entry point. VANTORIK_LITE is fixed per binary, so each edition
// builds its own processor and the two never share process-wide state.
#include "processor/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantorikProcessor (VANTORIK_LITE != 0);
}
