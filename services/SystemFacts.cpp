/*
 * Reads the machine's facts from system files and calls, anew each time. os() hands the os-release
 * text to distribution(), which strips shell quoting with unquote(), and then adds the kernel
 * release. A file that cannot be loaded reads as empty text, which ends up as an empty fact.
 */
#include "services/SystemFacts.h"

#include <sys/utsname.h>

namespace
{
// A shell-style os-release value: quotes around it go, and inside double
// quotes a backslash keeps the next character.
juce::String unquote (juce::String value)
{
    value = value.trim();

    // The length check stops a lone quote character from counting as both its opening and its
    // closing quote.
    if (value.length() >= 2 && value.startsWithChar ('\'') && value.endsWithChar ('\''))
        return value.substring (1, value.length() - 1);

    if (value.length() >= 2 && value.startsWithChar ('"') && value.endsWithChar ('"'))
    {
        const auto inner = value.substring (1, value.length() - 1);
        juce::String out;

        for (auto p = inner.getCharPointer(); ! p.isEmpty();)
        {
            auto c = p.getAndAdvance();

            // A backslash at the very end has no character to keep, so it is copied itself.
            if (c == '\\' && ! p.isEmpty())
                c = p.getAndAdvance();

            out += juce::String::charToString (c);
        }

        return out;
    }

    return value;
}

juce::String readFirstLine (const juce::File& file)
{
    // Indexing an empty StringArray gives an empty string, so an empty file needs no check.
    return juce::StringArray::fromLines (file.loadFileAsString())[0].trim();
}
} // namespace

juce::String SystemFacts::distribution (const juce::String& osRelease)
{
    juce::StringPairArray values;

    // Only the first = splits a line, so a value may hold more of them; a repeated key keeps its
    // last value.
    for (const auto& line : juce::StringArray::fromLines (osRelease))
        if (line.containsChar ('=') && ! line.trimStart().startsWithChar ('#'))
            values.set (line.upToFirstOccurrenceOf ("=", false, false).trim(), unquote (line.fromFirstOccurrenceOf ("=", false, false)));

    if (values["PRETTY_NAME"].isNotEmpty())
        return values["PRETTY_NAME"];

    // The trim removes the joining blank when either value is missing.
    return (values["NAME"] + " " + values["VERSION_ID"]).trim();
}

juce::String SystemFacts::host()
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension();
}

juce::String SystemFacts::os()
{
    auto release = juce::File ("/etc/os-release");

    if (! release.existsAsFile())
        release = juce::File ("/usr/lib/os-release");

    const auto name = distribution (release.loadFileAsString());

    utsname system {};
    const juce::String kernel = uname (&system) == 0 ? "Linux " + juce::String::fromUTF8 (system.release) : juce::String ("Linux");
    return name.isNotEmpty() ? name + ", " + kernel : kernel;
}

juce::String SystemFacts::model()
{
    return readFirstLine (juce::File ("/sys/devices/virtual/dmi/id/product_name"));
}

juce::String SystemFacts::cpu()
{
    return juce::SystemStats::getCpuModel().trim();
}

int SystemFacts::memoryMB()
{
    return juce::jmax (0, juce::SystemStats::getMemorySizeInMegabytes());
}
