/*
 * Decodes MP3 data from a juce::InputStream through libmpg123 and hands it to JUCE as 32-bit float
 * samples. createReaderFor calls open() once, which fixes the rate, channel count and length
 * before a reader is handed out. The decoder fetches its bytes through readFrom and seekIn, so it
 * alone decides where the stream stands. readSamples decodes block by block into an interleaved
 * buffer and tracks the next frame in `position`, so consecutive reads need no seek.
 */
#include "engine/Mp3Format.h"

#include <mpg123.h>

#include <cstdio>
#include <limits>
#include <vector>

namespace
{
const char* const mp3Name = "MP3 file";

class Mp3Reader final : public juce::AudioFormatReader
{
public:
    explicit Mp3Reader (juce::InputStream* source) : juce::AudioFormatReader (source, mp3Name) {}

    // Runs before the base class deletes `input`, so the decoder is gone before the stream it
    // reads from.
    ~Mp3Reader() override
    {
        if (handle != nullptr)
            mpg123_delete (handle);
    }

    // Reads the stream's format and its exact length (every frame header
    // once: a header's claim or an estimate could run past the audio).
    bool open()
    {
        // A function-local static: the library is initialised once, by the first reader, and later
        // readers reuse the result.
        static const bool ready = mpg123_init() == MPG123_OK;
        if (! ready || (handle = mpg123_new (nullptr, nullptr)) == nullptr)
            return false;

        mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears the accepted formats, then allows float alone at each rate the library lists, so
        // the file keeps its own rate and the encoding check below can hold.
        mpg123_format_none (handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates (&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

        long rate = 0;
        int channels = 0, encoding = 0;
        // The callbacks must be in place before the handle is opened; `this` comes back to them as
        // `self`. A failure here leaves the handle to the destructor.
        if (mpg123_replace_reader_handle (handle, readFrom, seekIn, nullptr) != MPG123_OK
            || mpg123_open_handle (handle, this) != MPG123_OK
            || mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK
            || encoding != MPG123_ENC_FLOAT_32 || rate <= 0 || channels < 1 || channels > 2)
            return false;

        // One layout for the whole file: frames that change rate or channel
        // count later are converted to it instead of arriving as another.
        mpg123_format_none (handle);
        mpg123_format (handle, rate, channels, MPG123_ENC_FLOAT_32);
        if (mpg123_scan (handle) != MPG123_OK)
            return false;
        const auto length = (juce::int64) mpg123_length (handle);
        // Back to the first sample, where `position` starts. mpg123_seek returns the offset it
        // reached, so anything but 0 is a failure.
        if (length <= 0 || mpg123_seek (handle, 0, SEEK_SET) != 0)
            return false;

        sampleRate = (double) rate;
        numChannels = (unsigned int) channels;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = length;
        // Room for one block of all channels: 4096 * 2 = 8192 floats for stereo.
        interleaved.resize ((size_t) blockFrames * (size_t) channels);
        return true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // JUCE passes float destinations as int pointers when usesFloatingPointData is set, as
        // open() does.
        auto* const* dest = reinterpret_cast<float* const*> (destChannels);
        if (startSampleInFile != position)
        {
            if (mpg123_seek (handle, (off_t) startSampleInFile, SEEK_SET) != (off_t) startSampleInFile)
                return clearRest (dest, numDestChannels, startOffsetInDestBuffer, numSamples);
            position = startSampleInFile;
        }

        const int channels = (int) numChannels;
        int stalls = 0;
        while (numSamples > 0)
        {
            // A request for 10000 frames runs as 4096, 4096 and 1808.
            const int frames = juce::jmin (numSamples, blockFrames);
            size_t bytes = 0;
            const int result = mpg123_read (handle, interleaved.data(), (size_t) frames * (size_t) channels * sizeof (float), &bytes);
            // Bytes to whole frames: 32768 bytes of stereo float are 4096 frames.
            const int got = (int) (bytes / (sizeof (float) * (size_t) channels));
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (dest[ch] != nullptr)
                    for (int i = 0; i < got; ++i)
                        dest[ch][startOffsetInDestBuffer + i] = interleaved[(size_t) (i * channels + ch)];

            startOffsetInDestBuffer += got;
            numSamples -= got;
            position += got;
            // A format message may come with no samples; anything else that
            // gives none is the end of what the stream holds.
            const bool goesOn = result == MPG123_OK || result == MPG123_NEW_FORMAT;
            // Counts empty rounds in a row; the fifth gives up, so the loop can't spin forever.
            // Samples are copied before this test, so a request filled by the last block still
            // succeeds.
            stalls = got > 0 ? 0 : stalls + 1;
            if (numSamples > 0 && (! goesOn || stalls > 4))
                return clearRest (dest, numDestChannels, startOffsetInDestBuffer, numSamples);
        }
        return true;
    }

private:
    static constexpr int blockFrames = 4096;
    mpg123_handle* handle = nullptr;
    juce::int64 position = 0;
    std::vector<float> interleaved;

    // Silences what could not be delivered, and returns false so that a failing read can return it
    // directly.
    static bool clearRest (float* const* dest, int numDestChannels, int offset, int numSamples)
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (dest[ch] != nullptr)
                juce::FloatVectorOperations::clear (dest[ch] + offset, numSamples);
        return false;
    }

    // InputStream::read takes an int, hence the cap. A negative result becomes 0, which mpg123
    // takes as the end of the stream.
    static mpg123_ssize_t readFrom (void* self, void* buffer, size_t bytes)
    {
        auto* in = static_cast<Mp3Reader*> (self)->input;
        const auto wanted = (int) juce::jmin (bytes, (size_t) std::numeric_limits<int>::max());
        return (mpg123_ssize_t) juce::jmax (0, in->read (buffer, wanted));
    }

    // Follows lseek: the new position, or -1. With SEEK_END, an offset of -128 in a stream of 1000
    // bytes lands on 872.
    static off_t seekIn (void* self, off_t offset, int whence)
    {
        auto* in = static_cast<Mp3Reader*> (self)->input;
        juce::int64 target = offset;
        if (whence == SEEK_CUR)
            target += in->getPosition();
        else if (whence == SEEK_END)
            target += in->getTotalLength();
        else if (whence != SEEK_SET)
            return -1;
        if (target < 0 || ! in->setPosition (target))
            return -1;
        return (off_t) in->getPosition();
    }
};
} // namespace

Mp3Format::Mp3Format() : juce::AudioFormat (mp3Name, ".mp3")
{
}

juce::AudioFormatReader* Mp3Format::createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    auto reader = std::make_unique<Mp3Reader> (source);
    if (reader->open())
        return reader.release();
    // The reader's base class deletes `input`, so it is detached here when the caller keeps the
    // stream.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}
