// Writes one of the six built-in kits to a WAV file, so that a person can
// listen to what the plug-in synthesises:  write_kit <kit 0-5> <file.wav>
#include "engine/KitSynth.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

int main (int argc, char** argv)
{
    const juce::String kitText = argc > 1 ? juce::String (argv[1]) : juce::String();
    // Digits only, so "-1" fails here and no lower bound is needed; containsOnly accepts an empty
    // string, hence the separate isEmpty test.
    if (argc != 3 || ! kitText.containsOnly ("0123456789") || kitText.isEmpty() || kitText.getIntValue() > 5)
    {
        std::cerr << "usage: write_kit <kit 0-5> <file.wav>\n";
        for (size_t i = 0; i < KitSynth::defs.size(); ++i)
            std::cerr << "  " << i << "  " << KitSynth::defs[i].name << " (" << KitSynth::defs[i].genre << ", "
                      << KitSynth::defs[i].tempo << " BPM)\n";
        return 2;
    }

    const int kit = kitText.getIntValue();
    // A relative path is taken from the working directory, an absolute one is used as it is.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    const auto bar = KitSynth::render (kit);

    // JUCE's file stream opens an existing file at its end, so without this the new WAV would land
    // behind the old data.
    target.deleteFile();
    auto stream = std::unique_ptr<juce::OutputStream> (target.createOutputStream());
    if (stream == nullptr)
    {
        std::cerr << "can't write " << target.getFullPathName() << "\n";
        return 1;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), KitSynth::rate, 2, 24, {}, 0));
    // A failed createWriterFor leaves the stream with its unique_ptr, which frees it on return.
    if (writer == nullptr)
    {
        std::cerr << "can't write " << target.getFullPathName() << "\n";
        return 1;
    }
    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (bar, 0, bar.getNumSamples()))
    {
        std::cerr << "can't write " << target.getFullPathName() << "\n";
        return 1;
    }
    // Destroying the writer completes the WAV header and closes the file, so this comes before the
    // success message.
    writer.reset();
    std::cout << "kit " << kit << " \"" << KitSynth::defs[(size_t) kit].name << "\": " << bar.getNumSamples()
              << " samples at 48 kHz -> " << target.getFullPathName() << "\n";
    return 0;
}
