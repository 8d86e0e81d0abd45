// The pattern line of a saved state, restored into a player.
#include "FuzzSupport.h"
#include "engine/PatternCodec.h"
#include "engine/Shuffler.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start ([] (const juce::File& seeds)
                         {
                             fuzz_support::writeSeed (seeds, "example.txt", juce::String ("4|0,1,0,3|3|1|2:1|2:-3|0:-6|3:16:256"));
                             Shuffler shuffler;
                             fuzz_support::writeSeed (seeds, "empty.txt", PatternCodec::encode (shuffler));
                         });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Built once and kept across inputs, so each restore lands on whatever the earlier ones left
    // behind, including the 1 and 16 slice passes of the same input.
    static Shuffler shuffler;
    const auto text = fuzz_support::textOf (data, size);
    for (int slices : { 1, 16, 256 })
        (void) PatternCodec::restore (text, slices, shuffler);
    // Walks the pairs on their own too, with a callback that drops them, so this path runs without
    // a shuffler.
    PatternCodec::forEachPair (text, [] (int, int) {});
    return 0;
}
