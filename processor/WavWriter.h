#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The processor's one WAV writer: 24-bit integer PCM, as many channels as the
// buffer, no metadata. Captures and offline renders save through it on the
// message thread. The file is written under a temporary name and renamed
// only once every sample and the header are on disk, so a failed write never
// leaves a half file under the real name; true means the file is complete.
[[nodiscard]] bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);
