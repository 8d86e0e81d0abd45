/*
 * Checks writeWav by writing buffers into a temporary folder and examining what lands on disk. The
 * first tests read the file back through JUCE's WAV reader and compare format, samples and
 * clipping; the failure test looks at the return value and at what is left in the folder. The last
 * test gives the same difficult samples to writeWav and to JUCE's own 24-bit writer and compares
 * both files whole, so it also notices differences too small for the read-back tolerances.
 */
#include "processor/WavWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Each channel is the same sine shifted by one radian, so swapped or duplicated channels do not
// compare equal. The gain of 0.9 keeps the peaks below the clip points.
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
    // The reader takes over the released stream, and true has JUCE delete that stream if it cannot
    // be opened as WAV.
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
        // One step at 24 bits is 2^-23, about 1.19e-7; the extra 1e-9 leaves room for rounding in
        // the comparison itself.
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
    // A new AudioBuffer holds undefined samples, so the six not set below need clearing.
    buffer.clear();
    buffer.setSample (0, 0, 1.5f);
    buffer.setSample (1, 1, -2.0f);
    const auto file = dir.file ("loud.wav");
    ASSERT_TRUE (writeWav (file, buffer, 44100.0));
    auto reader = open (file);
    juce::AudioBuffer<float> back (2, 4);
    reader->read (&back, 0, 4, 0, true, true);
    // The largest positive 24-bit value is 1 - 2^-23, about 0.99999988, so the clipped 1.5 need
    // not come back as exactly 1.0.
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
    // The one entry is plain itself: neither the folder missing nor a partial file may have
    // appeared. Hidden files are counted too, as the search flags do not exclude them.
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
    // This buffer has no channels at all. One channel with zero frames is a different case, which
    // the byte comparison below expects to be written.
    EXPECT_FALSE (writeWav (dir.file ("empty.wav"), juce::AudioBuffer<float>(), 48000.0));
}

namespace
{
// Values where a conversion to 24 bits can go wrong: the clip points, signed
// zeros, NaNs with payloads, infinities, denormals, ties at the 24-bit and the
// 32-bit step, then random values and random bit patterns.
float awkward (int i, juce::Random& random)
{
    const auto bits = [] (juce::uint32 b)
    {
        float f;
        std::memcpy (&f, &b, sizeof (f));
        return f;
    };
    // With a 24-bit step of 2^-23, the value 2^-24 is exactly half a step, 3 * 2^-24 is one and a
    // half and -5 * 2^-24 is minus two and a half, so ties are tried with both signs.
    const float table[] = { 0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -2.0f, std::nextafter (1.0f, 0.0f),
                            std::nextafter (-1.0f, 0.0f), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                            bits (0x7fc00007u), bits (0xffc00005u), bits (0x7f800001u), bits (0xff800003u),
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), -1.0e-40f,
                            0x1.0p-24f, -0x1.0p-24f, 0x3.0p-24f, -0x5.0p-24f, 0x1.0p-23f + 0x1.0p-24f,
                            (float) (0.5 / 2147483647.0), (float) (-1.5 / 2147483647.0), (float) (2.5 / 2147483647.0),
                            0.999999f, -0.999999f, 1.0e-7f };
    constexpr int count = (int) (sizeof (table) / sizeof (table[0]));
    // Multiples of 3 up to 345 walk through the 29 table entries four times: i = 90 gives 30 % 29
    // = 1, the negative zero. Later multiples of 3 fall through to the random values.
    if (i % 3 == 0 && i / 3 < 4 * count)
        return table[(i / 3) % count];
    if (i % 7 == 1)
        return bits ((juce::uint32) random.nextInt());
    return (random.nextFloat() * 2.0f - 1.0f) * (i % 5 == 0 ? 1.2f : 1.0f);
}
} // namespace

// The file is byte for byte the one JUCE's own writer makes of the same buffer,
// header, padding and every sample.
TEST (WavWriter, WritesTheBytesOfJucesWriter)
{
    testing_support::TempFolder dir;
    struct Case
    {
        int channels, frames;
        double rate;
    };
    // Mono files of 1, 3 or 20001 frames hold an odd number of data bytes (1 frame is 3 bytes),
    // where RIFF asks for a pad byte; 3 channels of 5 frames give 45, odd as well.
    const Case cases[] = { { 1, 0, 48000.0 },    { 1, 1, 48000.0 },     { 1, 3, 44100.0 },  { 2, 1, 22050.0 },
                           { 2, 8191, 48000.0 }, { 2, 8193, 96000.0 },  { 1, 20001, 32000.0 }, { 2, 40000, 88200.0 },
                           { 3, 5, 48000.0 },    { 6, 1001, 44100.0 } };
    juce::Random random (29);
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, " << c.frames << " frames at " << c.rate);
        juce::AudioBuffer<float> buffer (c.channels, c.frames);
        // Adding ch shifts the pattern by one sample per channel, so the channels of a frame
        // differ in the kind of value they hold.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.frames; ++i)
                buffer.setSample (ch, i, awkward (i + ch, random));

        const auto ours = dir.file ("ours" + juce::String (index) + ".wav");
        ASSERT_TRUE (writeWav (ours, buffer, c.rate));

        const auto theirs = dir.file ("theirs" + juce::String (index++) + ".wav");
        {
            // The writer owns the stream, and the end of this scope destroys both, which completes
            // the header and flushes the file before it is loaded below.
            juce::WavAudioFormat wav;
            auto* stream = new juce::FileOutputStream (theirs);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (stream, c.rate, (unsigned int) c.channels, 24, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, c.frames));
        }
        juce::MemoryBlock a, b;
        ASSERT_TRUE (ours.loadFileAsData (a));
        ASSERT_TRUE (theirs.loadFileAsData (b));
        ASSERT_EQ (a.getSize(), b.getSize());
        EXPECT_TRUE (a == b);
    }
}
