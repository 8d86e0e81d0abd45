#pragma once

#include <juce_core/juce_core.h>

// The facts about the machine that a problem report carries. Each reads as
// empty (or 0) when it cannot be read. Any thread.
struct SystemFacts
{
    // The host application's file name without its extension.
    [[nodiscard]] static juce::String host();

    // The distribution and the kernel, for example
    // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
    [[nodiscard]] static juce::String os();

    // The computer's product name as the firmware gives it.
    [[nodiscard]] static juce::String model();

    [[nodiscard]] static juce::String cpu();
    [[nodiscard]] static int memoryMB();

    // The distribution's name from an os-release text: PRETTY_NAME, else NAME
    // and VERSION_ID; empty when it holds neither.
    [[nodiscard]] static juce::String distribution (const juce::String& osRelease);
};
