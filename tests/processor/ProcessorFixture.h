#pragma once

#include "engine/Log.h"
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

// Every processor built by a test logs into a file of the test's own, and
// what a LITE construction sets for the whole process is put back afterwards.
class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { Log::fileForTests = temp.file ("test.log"); }
    void TearDown() override
    {
        Log::fileForTests = juce::File();
        Log::name = "VANTORIK";
        VantorikProcessor::liteFolders = false;
    }

    // The lines the processors of this test have logged.
    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        lines.addLines (Log::fileForTests.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    testing_support::TempFolder temp { "processor" };
};
