#include "processor/WavWriter.h"

namespace
{
constexpr int bitsPerSample = 24;
constexpr size_t streamBufferBytes = 16384;

// Reads the finished file's header back: a short write or a failed final
// flush shows up as a length or format that does not match what was sent.
bool fileHolds (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    const auto dataBytes = static_cast<juce::int64> (buffer.getNumChannels()) * buffer.getNumSamples() * (bitsPerSample / 8);
    return reader != nullptr && file.getSize() >= dataBytes
           && static_cast<int> (reader->numChannels) == buffer.getNumChannels()
           && reader->lengthInSamples == buffer.getNumSamples()
           && static_cast<int> (reader->bitsPerSample) == bitsPerSample
           && juce::approximatelyEqual (reader->sampleRate, sampleRate);
}

bool writeInto (const juce::File& temp, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auto stream = std::make_unique<juce::FileOutputStream> (temp, streamBufferBytes);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    auto* rawStream = stream.get();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (rawStream, sampleRate,
                                                                          static_cast<unsigned int> (buffer.getNumChannels()),
                                                                          bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    bool ok = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    ok = writer->flush() && ok; // puts the final header into the stream
    // The writer's own close reports nothing, so the data and header go to
    // the disk here, where a failed write or sync shows in the status.
    rawStream->flush();
    ok = rawStream->getStatus().wasOk() && ok;
    writer.reset(); // rewrites the same header and closes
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
