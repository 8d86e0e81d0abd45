// A loop file of one format, as a user drops or chooses it. The format is
// fixed per program by VANTORIK_FUZZ_EXTENSION.
#include "FuzzSupport.h"
#include "engine/KitSynth.h"
#include "engine/Loops.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
const juce::String extension (VANTORIK_FUZZ_EXTENSION);

// Half a second of a built-in kit, written by JUCE's writer for the format.
void writeSeeds (const juce::File& seeds)
{
    auto kit = KitSynth::render (0);
    kit.setSize (2, 24000, true);
    std::unique_ptr<juce::AudioFormat> format;
    if (extension == "wav") format = std::make_unique<juce::WavAudioFormat>();
    if (extension == "aiff") format = std::make_unique<juce::AiffAudioFormat>();
    if (extension == "flac") format = std::make_unique<juce::FlacAudioFormat>();
    if (extension == "ogg") format = std::make_unique<juce::OggVorbisAudioFormat>();
    if (format == nullptr)
        return; // JUCE writes no MP3: that corpus starts from the saved inputs alone

    for (int bits : { 16, 24 })
    {
        const auto file = seeds.getChildFile ("kit-" + juce::String (bits) + "." + extension);
        file.deleteFile();
        auto stream = file.createOutputStream();
        const int quality = extension == "ogg" ? 0 : 0;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), KitSynth::rate, 2, extension == "ogg" ? 16 : bits, {}, quality));
        if (writer == nullptr)
            continue;
        stream.release();
        writer->writeFromAudioSampleBuffer (kit, 0, kit.getNumSamples());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = fuzz_support::home().getChildFile ("input." + extension);
    file.replaceWithData (data, size);
    juce::String error;
    (void) Loops::loadFile (file, error);
    return 0;
}
