#pragma once

#include "engine/Log.h"

// The texts of the test log's lines, without their time stamps.
inline juce::StringArray loggedTexts()
{
    juce::StringArray all;
    all.addLines (Log::fileForTests.loadFileAsString());
    all.removeEmptyStrings();
    juce::StringArray texts;
    for (const auto& line : all)
        texts.add (line.fromFirstOccurrenceOf ("  ", false, false));
    return texts;
}

inline int linesStarting (const juce::String& start)
{
    int n = 0;
    for (const auto& line : loggedTexts())
        n += line.startsWith (start) ? 1 : 0;
    return n;
}
