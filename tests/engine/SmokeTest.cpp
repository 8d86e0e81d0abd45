/*
 * Joins two JUCE strings, so it links only with juce_core present.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (Build, JuceIsLinked)
{
    EXPECT_EQ (juce::String ("a") + "b", juce::String ("ab"));
}
