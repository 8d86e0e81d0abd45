// The plug-in's entry point. VANTORIK_LITE is fixed per binary, so each edition
// builds its own processor and the two never share process-wide state.
#include "processor/PluginProcessor.h"

#if VANTORIK_LITE == 0
 #include "editor/VantorikEditor.h"
#else
 #include "lite/LiteFactory.h"
#endif

namespace
{
#if VANTORIK_LITE == 0
juce::AudioProcessorEditor* fullEditor (VantorikProcessor& processor)
{
    return new VantorikEditor (processor);
}
#endif
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new VantorikProcessor (VANTORIK_LITE != 0);
#if VANTORIK_LITE == 0
    processor->editorFactory = &fullEditor;
#else
    processor->editorFactory = createLiteEditor;
#endif
    return processor;
}
