#include "processor/WavWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> ramp (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, static_cast<float> (std::sin (0.01 * i + c)) * 0.9f);
    return buffer;
}

std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace

TEST (WavWriter, RoundTripsAt24BitsWithinOneStep)
{
    testing_support::TempFolder dir;
    for (int channels : { 1, 2 })
    {
        const auto file = dir.file ("take" + juce::String (channels) + ".wav");
        const auto buffer = ramp (channels, 4800);
        ASSERT_TRUE (writeWav (file, buffer, 48000.0));

        auto reader = open (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (static_cast<int> (reader->numChannels), channels);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_TRUE (reader->metadataValues.getAllKeys().isEmpty());
        juce::AudioBuffer<float> back (channels, 4800);
        reader->read (&back, 0, 4800, 0, true, true);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 4800; ++i)
                ASSERT_NEAR (back.getSample (c, i), buffer.getSample (c, i), std::ldexp (1.0, -23) + 1e-9);
        EXPECT_FALSE (file.getSiblingFile ("." + file.getFileName() + ".part").exists());
    }
}

TEST (WavWriter, ClipsBeyondFullScale)
{
    testing_support::TempFolder dir;
    juce::AudioBuffer<float> buffer (2, 4);
    buffer.clear();
    buffer.setSample (0, 0, 1.5f);
    buffer.setSample (1, 1, -2.0f);
    const auto file = dir.file ("loud.wav");
    ASSERT_TRUE (writeWav (file, buffer, 44100.0));
    auto reader = open (file);
    juce::AudioBuffer<float> back (2, 4);
    reader->read (&back, 0, 4, 0, true, true);
    EXPECT_NEAR (back.getSample (0, 0), 1.0f, 1e-6);
    EXPECT_NEAR (back.getSample (1, 1), -1.0f, 1e-6);
}

TEST (WavWriter, FailsWithoutLeavingAFile)
{
    testing_support::TempFolder dir;
    const auto buffer = ramp (2, 100);

    // No folder to write into: missing, or a plain file in the way (this also
    // holds when the tests run as root, who may write into read-only folders).
    EXPECT_FALSE (writeWav (dir.file ("missing/x.wav"), buffer, 48000.0));
    const auto plain = dir.file ("plain");
    ASSERT_TRUE (plain.replaceWithText ("x"));
    EXPECT_FALSE (writeWav (plain.getChildFile ("x.wav"), buffer, 48000.0));
    EXPECT_EQ (dir.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A folder the user may not write into (root may write anyway).
    const auto locked = dir.file ("locked");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.setReadOnly (true));
    if (! locked.hasWriteAccess())
    {
        EXPECT_FALSE (writeWav (locked.getChildFile ("x.wav"), buffer, 48000.0));
        EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    }
    ASSERT_TRUE (locked.setReadOnly (false));

    // An existing file is never overwritten, and an empty buffer is refused.
    const auto taken = dir.file ("taken.wav");
    ASSERT_TRUE (taken.replaceWithText ("keep me"));
    EXPECT_FALSE (writeWav (taken, buffer, 48000.0));
    EXPECT_EQ (taken.loadFileAsString(), "keep me");
    EXPECT_FALSE (writeWav (dir.file ("empty.wav"), juce::AudioBuffer<float>(), 48000.0));
}
