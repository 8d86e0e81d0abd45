// The starred pile entries of a saved state.
#include "FuzzSupport.h"
#include "processor/BonePileText.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start ([] (const juce::File& seeds)
                         {
                             PileText::Entry entry;
                             entry.steps = { 0, 1, 8388611, 134217734, 3, 5, 7, 9 };
                             entry.starred = true;
                             entry.id = 12;
                             entry.fills = { { 0.25f, -4.0f, 12345u }, { 0.5f, 3.0f, 7u } };
                             fuzz_support::writeSeed (seeds, "starred.txt", PileText::write ({ entry }));
                             // Put together by hand instead of through PileText::write, this adds
                             // a second text form to the seeds, with a prefix and eight
                             // comma-separated numbers.
                             fuzz_support::writeSeed (seeds, "legacy.txt", juce::String ("old:3:1,2,3,4,5,6,7,8"));
                         });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto text = fuzz_support::textOf (data, size);
    // The starred seed carries eight steps, so only the first of these counts matches its length;
    // 16 and 64 read the same text against a longer one.
    for (int steps : { 8, 16, 64 })
        (void) PileText::read (text, steps);
    (void) PileText::readInt (text);
    return 0;
}
