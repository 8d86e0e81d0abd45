/*
 * Checks that JUCE's default hosting formats number at least two here.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

TEST (Hosting, FormatsAvailable)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    EXPECT_GE (formats.getNumFormats(), 2);
}
