// A host's saved project handed back to the plug-in.
#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

namespace
{
VantorikProcessor& processor()
{
    // Kept to the end of the process, like the JUCE it needs.
    static auto* p = new VantorikProcessor (false);
    return *p;
}

void writeSeeds (const juce::File& seeds)
{
    for (bool lite : { false, true })
    {
        VantorikProcessor p (lite);
        p.loadStarter (2);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        fuzz_support::writeSeed (seeds, lite ? "lite.state" : "full.state", state);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = processor();
    p.setStateInformation (data, (int) std::min (size, (size_t) 1 << 24));
    juce::MemoryBlock again;
    p.getStateInformation (again);
    return 0;
}
