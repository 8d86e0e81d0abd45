#include "engine/Loops.h"

#include "engine/LoopStream.h"
#include "engine/Mp3Format.h"
#include "engine/SettingsFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
// Sample rates outside this span only come from broken headers; refusing
// them keeps the 60 s cap (and the buffer it sizes) within a few hundred MB.
constexpr double lowestRate = 8000.0;
constexpr double highestRate = 768000.0;
// JUCE's WAV and AIFF readers make no progress on frames wider than their
// scratch buffer, so a header that claims thousands of channels would hang
// the read. No real loop has more channels than this.
constexpr unsigned int mostChannels = 256;

// Halves away from zero, as std::lround does.
int nearestInt (double x)
{
    return (int) std::lround (x);
}

std::shared_ptr<LoopData> decode (const juce::File& file, juce::String& error)
{
    const auto fileName = file.getFileName();

    // Tried in this order; each only for its own extensions.
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    Mp3Format mp3;
    juce::AudioFormat* const decoders[] = { &wav, &aiff, &flac, &ogg, &mp3 };

    std::unique_ptr<juce::AudioFormatReader> reader;
    for (auto* decoder : decoders)
    {
        if (! decoder->canHandleFile (file))
            continue;
        if (auto stream = openLoopStream (file))
            reader.reset (decoder->createReaderFor (stream.release(), true));
        if (reader != nullptr)
            break;
    }

    if (reader == nullptr)
    {
        error = "Can't open " + fileName;
        return {};
    }

    const double rate = reader->sampleRate;
    if (! (rate > 0.0) || reader->lengthInSamples < 1)
    {
        error = fileName + " is empty";
        return {};
    }
    // JUCE's WAV and AIFF readers step through the data a frame at a time
    // with a small scratch buffer, so a header claiming an odd or enormous
    // sample size never gets through the file (a read of minutes for a few
    // hundred bytes). Real files hold whole bytes of up to 64 bits.
    const auto bits = reader->bitsPerSample;
    const bool plausibleBits = ! file.hasFileExtension ("wav;aif;aiff")
                               || bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
    if (rate < lowestRate || rate > highestRate || reader->numChannels < 1 || reader->numChannels > mostChannels
        || ! plausibleBits)
    {
        error = "Can't open " + fileName;
        return {};
    }

    auto loop = std::make_shared<LoopData>();
    loop->path = file.getFullPathName();
    loop->name = file.getFileNameWithoutExtension();
    loop->category = file.getParentDirectory().getFileName() == "VANTORIK Captures" ? "Captured" : "Your loop";
    loop->sampleRate = rate;

    // 64-bit counts: a header may claim any length; at most 60 s at 768 kHz
    // fit an int.
    const auto cap = (juce::int64) std::trunc (Loops::maxSeconds * rate);
    const int n = (int) std::min (reader->lengthInSamples, cap);
    loop->audio.setSize (reader->numChannels == 1 ? 1 : 2, n);
    loop->audio.clear();
    // A read that fails part-way would leave whatever it got; the file then
    // fails as silent instead of playing half a decode.
    if (! reader->read (&loop->audio, 0, n, 0, true, true))
        loop->audio.clear();

    if (n < (int) std::trunc (Loops::minSeconds * rate))
    {
        error = fileName + " is too short";
        return {};
    }

    bool heard = false;
    for (int ch = 0; ch < loop->audio.getNumChannels(); ++ch)
    {
        // A float file may carry NaN or infinity; those would poison the
        // analysis and the mix, so they become silence.
        auto* samples = loop->audio.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
        heard = heard || loop->audio.getMagnitude (ch, 0, n) >= 1.0e-6f;
    }
    if (! heard)
    {
        error = fileName + " is silent";
        return {};
    }

    loop->computePeaks (8192);
    loop->hits = loop->findHits (50.0f);
    loop->hitClass = loop->classify (loop->hits);

    const double tempo = file.existsAsFile() ? Loops::tempoFromName (loop->name) : 0.0;
    loop->beats = loop->beatsOrig = Loops::beatsFor (n / rate, tempo);
    loop->keepAsFull();
    return loop;
}

bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

bool Loops::isAudioFile (const juce::File& file)
{
    return file.hasFileExtension (audioExtensions);
}

std::shared_ptr<LoopData> Loops::loadFile (const juce::File& file, juce::String& error)
{
    try
    {
        return decode (file, error);
    }
    catch (...)
    {
        // Out of memory (or anything a decoder throws) is one more file that
        // can't be opened; nothing may escape to the host.
        error = "Can't open " + file.getFileName();
        return {};
    }
}

int Loops::beatsFor (double seconds, double tempo)
{
    if (! (seconds > 0.0))
        return 4;

    if (tempo > 0.0)
    {
        const double z = tempo * seconds / 60.0;
        const double y = 4.0 * std::round (z / 4.0);
        if (y >= 4.0 && std::abs (z - y) < 0.35)
            return (int) y;
        if (z >= 0.75)
            return std::max (1, nearestInt (z));
    }

    // Guess the count that puts the tempo nearest 115 BPM, well inside the
    // 70..180 span of drum loops.
    static constexpr int fast[] = { 1, 2 };
    static constexpr int usual[] = { 4, 8, 16, 32, 64 };
    const bool fourWouldRush = 240.0 / seconds >= 180.0;
    const int* candidates = fourWouldRush ? fast : usual;
    const int count = fourWouldRush ? 2 : 5;

    int best = candidates[0];
    double bestCost = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = 60.0 * candidates[i] / seconds;
        const double cost = std::abs (std::log (t / 115.0)) + ((t < 70.0 || t >= 180.0) ? 10.0 : 0.0);
        if (i == 0 || cost < bestCost)
        {
            best = candidates[i];
            bestCost = cost;
        }
    }
    return best;
}

double Loops::tempoFromName (const juce::String& name)
{
    const auto text = name.toLowerCase();
    const int length = text.length();
    double result = 0.0;

    int i = 0;
    while (i < length)
    {
        if (! isAsciiDigit (text[i]))
        {
            ++i;
            continue;
        }

        int end = i;
        while (end < length && (isAsciiDigit (text[end]) || text[end] == '.'))
            ++end;
        const double value = text.substring (i, end).getDoubleValue();

        if (value >= 50.0 && value <= 220.0)
        {
            if (text.substring (end).trimStart().startsWith ("bpm") || text.substring (0, i).trimEnd().endsWith ("bpm"))
                return value;

            // 'A120' is a name, not a tempo; 'x120' reads as a tempo.
            const auto before = i > 0 ? text[i - 1] : juce::juce_wchar (0);
            if (result == 0.0 && (i == 0 || before == 'x' || ! juce::CharacterFunctions::isLetter (before)))
                result = value;
        }
        i = end;
    }
    return result;
}

std::unique_ptr<juce::PropertiesFile> Loops::settings()
{
    return std::make_unique<juce::PropertiesFile> (settingsFileOptions());
}

void Loops::rememberFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;
    auto file = settings();
    file->setValue ("lastFolder", folder.getFullPathName());
    // At once, not after the 3 s delay: the next reader opens its own copy.
    (void) file->saveIfNeeded();
}
