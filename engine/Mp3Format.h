#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// MP3 loops are decoded by libmpg123 instead of JUCE 7's own MP3 reader.
// JUCE's layer III decoder runs its intensity-stereo pass from the right
// channel's highest coded band, and when that is the last band (a broken
// frame, or a legal one that codes the whole spectrum) it indexes past its
// 576-value spectrum; which frames do that is only known after decoding
// their Huffman-coded values, so no check of the headers in front of it can
// tell them from good ones without refusing good intensity-stereo files.
// libmpg123 checks those bounds and is maintained and fuzzed upstream. It
// also trims the encoder's delay and padding when the file records them,
// so a loop starts on its first hit and keeps its length.
// Reads only; loaders call it off the audio thread.
class Mp3Format final : public juce::AudioFormat
{
public:
    Mp3Format();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    // Null when the stream holds no MP3 audio mpg123 can decode.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};
