/*
 * Turns a signal function into a small sound file on disk: samples are computed into a buffer, the
 * target file is replaced, and a JUCE writer encodes the buffer. The WAV and clicks helpers are
 * thin layers over writeWith, which takes the format from its caller. Their bool result has to be
 * checked, since a stream or writer that can't be made only gives false. writeBytes puts raw bytes
 * in place instead.
 */
#pragma once

// Writing small sound files for the loop-file tests, with JUCE's own writers.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>

namespace loop_files
{
// Sample i of channel ch.
using Signal = std::function<float (int ch, int i)>;

// Short decaying bursts every quarter second: clearly not silent, with hits.
inline float clicks (int ch, int i, double rate)
{
    // Time restarts each quarter second: at 48 kHz, sample 12000 gives t = 0 again and starts a
    // new burst.
    const double t = std::fmod (i / rate, 0.25);
    return (float) (0.5 * std::exp (-t / 0.02) * std::sin (2.0 * 3.141592653589793 * (220.0 + 110.0 * ch) * t));
}

inline bool writeWith (juce::AudioFormat& format, const juce::File& file, double rate, int channels,
                       int samples, const Signal& signal, int bits = 16, int quality = 0)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, signal (ch, i));

    // JUCE opens an existing file for appending, so old content has to go first.
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, quality));
    if (writer == nullptr)
        return false;
    // The writer owns the stream only once it has been created. Releasing earlier would leak the
    // stream when createWriterFor gives null.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, samples);
}

inline bool writeWav (const juce::File& file, double rate, int channels, int samples, const Signal& signal)
{
    juce::WavAudioFormat wav;
    return writeWith (wav, file, rate, channels, samples, signal);
}

// A WAV of `seconds` of clicks.
inline bool writeClicks (const juce::File& file, double seconds, double rate = 48000.0, int channels = 1)
{
    return writeWav (file, rate, channels, (int) std::lround (seconds * rate),
                     [rate] (int ch, int i) { return clicks (ch, i, rate); });
}

inline void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    (void) file.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace loop_files
