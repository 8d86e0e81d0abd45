// The JSON the outside sends: the update feed, its cache, the report reply.
// All three are read by JsonText::parse before anything looks inside.
#include "FuzzSupport.h"
#include "services/JsonText.h"

namespace
{
// Walks a parsed value the way the readers do: properties, items, numbers.
void walk (const juce::var& value, int depth)
{
    if (depth > 80)
        return;
    if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            walk (property.value, depth + 1);
    if (auto* array = value.getArray())
        for (const auto& item : *array)
            walk (item, depth + 1);
    (void) value.toString();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start ([] (const juce::File& seeds)
                         {
                             fuzz_support::writeSeed (seeds, "feed.json",
                                                      juce::String ("{\"VANTORIK\":{\"version\":\"1.2.0\",\"url\":\"https://quenmarro.invalid/vantorik\"},"
                                                                    "\"VANTORIK LITE\":{\"version\":\"1.0.1\",\"url\":\"https://quenmarro.invalid/lite\"}}"));
                             fuzz_support::writeSeed (seeds, "reply.json", juce::String ("{\"ok\":true,\"id\":\"r-1234\",\"at\":1767225600000}"));
                         });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto value = JsonText::parse (fuzz_support::textOf (data, size));
    walk (value, 0);
    if (! value.isVoid())
        (void) JsonText::parse (JsonText::oneLine (value));
    return 0;
}
