#include "processor/WavWriter.h"

#include "engine/WideClones.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr int bitsPerSample = 24;
constexpr int bytesPerSample = bitsPerSample / 8;
constexpr size_t streamBufferBytes = 16384;
constexpr int framesPerChunk = 16384;

// Reads the finished file's header back: a short write or a failed final
// flush shows up as a length or format that does not match what was sent.
bool fileHolds (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    const auto dataBytes = static_cast<juce::int64> (buffer.getNumChannels()) * buffer.getNumSamples() * bytesPerSample;
    return reader != nullptr && file.getSize() >= dataBytes
           && static_cast<int> (reader->numChannels) == buffer.getNumChannels()
           && reader->lengthInSamples == buffer.getNumSamples()
           && static_cast<int> (reader->bitsPerSample) == bitsPerSample
           && juce::approximatelyEqual (reader->sampleRate, sampleRate);
}

// Any channel count and length, through JUCE's own writer.
bool writeThroughJuce (std::unique_ptr<juce::FileOutputStream> stream, const juce::AudioBuffer<float>& buffer,
                       double sampleRate)
{
    auto& rawStream = *stream;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (&rawStream, sampleRate,
                                                                          static_cast<unsigned int> (buffer.getNumChannels()),
                                                                          bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    bool ok = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    ok = writer->flush() && ok; // puts the final header into the stream
    // The writer's own close reports nothing, so the data and header go to
    // the disk here, where a failed write or sync shows in the status.
    rawStream.flush();
    ok = rawStream.getStatus().wasOk() && ok;
    writer.reset(); // rewrites the same header and closes
    return ok;
}

// The samples as JUCE's writer turns them into integers: full scale and
// beyond clip, the rest scales to 32 bits and rounds to the nearest (ties to
// even) by the same double arithmetic, the low half of x * (2^31 - 1) +
// 1.5 * 2^52. The file keeps the top three bytes, little-endian, channels
// interleaved. Four samples at a time in vectors, the same operations on each.
using Floats = float __attribute__ ((vector_size (16)));
using Doubles = double __attribute__ ((vector_size (32)));
using Longs = long long __attribute__ ((vector_size (32)));
using Ints = std::int32_t __attribute__ ((vector_size (16)));
using Bytes = unsigned char __attribute__ ((vector_size (16)));
static_assert (std::endian::native == std::endian::little);

constexpr auto lowest = std::numeric_limits<int>::min();
constexpr auto highest = std::numeric_limits<int>::max();

[[gnu::always_inline]] inline Ints fourInts (const float* in) noexcept
{
    Floats f;
    std::memcpy (&f, in, sizeof (f));
    const auto x = __builtin_convertvector (f, Doubles);
    const Doubles rounded = x * (double) highest + 6755399441055744.0;
    Longs bits;
    std::memcpy (&bits, &rounded, sizeof (bits));
    bits = x <= -1.0 ? Longs {} + lowest : x >= 1.0 ? Longs {} + highest : bits;
    return __builtin_convertvector (bits, Ints); // the low halves
}

// Twelve bytes of samples, and four more that the next store overwrites.
[[gnu::always_inline]] inline void putFour (juce::uint8* out, Ints v) noexcept
{
    Bytes b;
    std::memcpy (&b, &v, sizeof (b));
    const Bytes top = __builtin_shufflevector (b, b, 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 0, 0, 0, 0);
    std::memcpy (out, &top, sizeof (top));
}

[[gnu::always_inline]] inline void putOne (juce::uint8* out, float sample) noexcept
{
    const double x = sample;
    const int v = x <= -1.0 ? lowest : x >= 1.0 ? highest : juce::roundToInt (highest * x);
    const auto u = static_cast<juce::uint32> (v);
    out[0] = static_cast<juce::uint8> (u >> 8);
    out[1] = static_cast<juce::uint8> (u >> 16);
    out[2] = static_cast<juce::uint8> (u >> 24);
}

// n frames of one channel (right null) or two into out, which has room for
// four bytes past them.
VANTORIK_WIDE_CLONES void putFrames (const float* left, const float* right, int n, juce::uint8* out) noexcept
{
    int i = 0;
    if (right == nullptr)
    {
        for (; i + 4 <= n; i += 4, out += 12)
            putFour (out, fourInts (left + i));
        for (; i < n; ++i, out += 3)
            putOne (out, left[i]);
        return;
    }
    for (; i + 4 <= n; i += 4, out += 24)
    {
        const Ints l = fourInts (left + i);
        const Ints r = fourInts (right + i);
        putFour (out, __builtin_shufflevector (l, r, 0, 4, 1, 5));
        putFour (out + 12, __builtin_shufflevector (l, r, 2, 6, 3, 7));
    }
    for (; i < n; ++i, out += 6)
    {
        putOne (out, left[i]);
        putOne (out + 3, right[i]);
    }
}

void putChars (juce::uint8*& out, const char* chars)
{
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<juce::uint8> (chars[i]);
}

void putLittle (juce::uint8*& out, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out++ = static_cast<juce::uint8> (value >> (8 * i));
}

// The header JUCE's writer leaves on a finished mono or stereo file without
// metadata: RIFF, a JUNK chunk that keeps room for a 64-bit size chunk, a
// plain PCM format chunk and the data chunk's header.
constexpr int headerBytes = 104;

void putHeader (juce::uint8* out, int channels, double sampleRate, juce::uint64 dataBytes)
{
    const auto bytesPerFrame = static_cast<juce::uint32> (channels * bytesPerSample);
    auto riffSize = static_cast<juce::int64> (4 + 8 + 40 + 8 + dataBytes + (dataBytes & 1) + 8 + 28);
    riffSize += riffSize & 1;

    putChars (out, "RIFF");
    putLittle (out, static_cast<juce::uint32> (static_cast<int> (riffSize)), 4);
    putChars (out, "WAVE");
    putChars (out, "JUNK");
    putLittle (out, 28 + 24, 4);
    for (int i = 0; i < 28 + 24; ++i)
        *out++ = 0;
    putChars (out, "fmt ");
    putLittle (out, 16, 4);
    putLittle (out, 1, 2); // integer PCM
    putLittle (out, static_cast<juce::uint32> (channels), 2);
    putLittle (out, static_cast<juce::uint32> (static_cast<int> (sampleRate)), 4);
    putLittle (out, static_cast<juce::uint32> (static_cast<int> (static_cast<double> (bytesPerFrame) * sampleRate)), 4);
    putLittle (out, bytesPerFrame, 2);
    putLittle (out, static_cast<juce::uint32> (bitsPerSample), 2);
    putChars (out, "data");
    putLittle (out, static_cast<juce::uint32> (static_cast<int> (dataBytes)), 4);
}

// One or two channels: the header goes first with its final sizes, then the
// samples, converted straight into the bytes of the file in large chunks.
// The file is byte for byte what JUCE's writer makes of the same buffer.
bool writeDirect (juce::FileOutputStream& stream, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const int channels = buffer.getNumChannels();
    const int frames = buffer.getNumSamples();
    const auto dataBytes = static_cast<juce::uint64> (channels) * static_cast<juce::uint64> (frames) * bytesPerSample;

    const auto chunkBytes = (size_t) framesPerChunk * (size_t) (channels * bytesPerSample);
    juce::HeapBlock<juce::uint8> bytes (std::max ((size_t) headerBytes, chunkBytes + sizeof (Bytes)));
    putHeader (bytes.get(), channels, sampleRate, dataBytes);
    bool ok = stream.write (bytes.get(), headerBytes);

    for (int done = 0; ok && done < frames; done += framesPerChunk)
    {
        const int n = std::min (framesPerChunk, frames - done);
        putFrames (buffer.getReadPointer (0, done), channels > 1 ? buffer.getReadPointer (1, done) : nullptr, n,
                   bytes.get());
        ok = stream.write (bytes.get(), (size_t) n * (size_t) (channels * bytesPerSample));
    }
    if (ok && (dataBytes & 1) != 0) // the data chunk ends on an even length
        ok = stream.writeByte (0);
    // The data and header go to the disk here, where a failed write or sync
    // shows in the status.
    stream.flush();
    return ok && stream.getStatus().wasOk();
}

bool writeInto (const juce::File& temp, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auto stream = std::make_unique<juce::FileOutputStream> (temp, streamBufferBytes);
    if (! stream->openedOk())
        return false;

    // More channels need an extended format chunk, files near the 32-bit size
    // limit may need a 64-bit one: those take JUCE's writer.
    const auto dataBytes = static_cast<juce::int64> (buffer.getNumChannels()) * buffer.getNumSamples() * bytesPerSample;
    const bool direct = buffer.getNumChannels() <= 2 && dataBytes < std::numeric_limits<std::int32_t>::max() - headerBytes;
    const bool ok = direct ? writeDirect (*stream, buffer, sampleRate)
                           : writeThroughJuce (std::move (stream), buffer, sampleRate);
    stream.reset();
    return ok && fileHolds (temp, buffer, sampleRate);
}
} // namespace

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    if (buffer.getNumChannels() < 1 || sampleRate <= 0.0 || file.exists())
        return false;

    const auto temp = file.getSiblingFile ("." + file.getFileName() + ".part");
    temp.deleteFile();
    const bool ok = writeInto (temp, buffer, sampleRate) && temp.moveFileTo (file);
    if (! ok)
        temp.deleteFile();
    return ok;
}
