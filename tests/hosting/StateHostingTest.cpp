#include "tests/hosting/HostedPlugins.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// A project reopened in a host: the saved state brings its loop and pattern
// back into the real plug-in, which then plays the diced loop in the song's
// time and hands the same state back.
namespace
{
using namespace hosted;

constexpr double rate = 48000.0;
constexpr int stepSamples = 6000; // a sixteenth at 120 BPM
constexpr int steps = 16;

// Slice i of the loop is one click of its own level, so the level of a heard
// click names the slice it came from.
float levelOf (int slice)
{
    return 0.05f * std::pow (19.0f, (float) slice / (float) (steps - 1)); // 0.05 .. 0.95
}

bool writeGridLoop (const juce::File& file)
{
    juce::AudioBuffer<float> buffer (1, steps * stepSamples);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = (double) (i % stepSamples) / rate;
        buffer.setSample (0, i, (float) (levelOf (i / stepSamples) * std::exp (-t / 0.004) * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)));
    }
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, 1, 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

struct Onset
{
    int sample;
    float peak;
};

// Where a click begins after at least 50 ms of quiet, and its level from
// 5 to 10 ms after that, when the step before it has faded out.
std::vector<Onset> onsetsOf (const std::vector<float>& out)
{
    std::vector<Onset> found;
    int quiet = (int) rate;
    for (int i = 0; i < (int) out.size(); ++i)
    {
        if (std::abs (out[(size_t) i]) < 0.01f)
        {
            ++quiet;
            continue;
        }
        if (quiet > (int) (0.05 * rate))
        {
            float peak = 0.0f;
            for (int j = i + 240; j < std::min ((int) out.size(), i + 480); ++j)
                peak = std::max (peak, std::abs (out[(size_t) j]));
            found.push_back ({ i, peak });
        }
        quiet = 0;
    }
    return found;
}

// Hosts keep a plug-in's state in a wrapper of their format: a VST3 host in
// its own XML with the component's state in base64, an LV2 host in Turtle
// with the state as a base64 string literal. These find our blob in such a
// wrapper and put another one in its place.
struct Wrapped
{
    juce::String text;  // the host's whole state, as text
    int start = -1;     // where our blob's base64 form begins in it
    int end = -1;
    juce::MemoryBlock blob;
};

Wrapped unwrap (const juce::MemoryBlock& hostState)
{
    Wrapped w;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        // VST3: the component's state is our blob, then JUCE's own data.
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            juce::MemoryBlock data;
            data.fromBase64Encoding (component->getAllSubText());
            const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
            if (data.getSize() > 8)
            {
                const auto length = (size_t) bytes[4] | ((size_t) bytes[5] << 8) | ((size_t) bytes[6] << 16)
                                    | ((size_t) bytes[7] << 24);
                w.blob.append (data.getData(), std::min (data.getSize(), 8 + length + 1));
            }
            w.text = xml->toString();
        }
        return w;
    }

    // LV2: the one string literal that decodes to a blob of ours.
    w.text = hostState.toString();
    for (int open = w.text.indexOfChar ('"'); open >= 0;)
    {
        const auto close = w.text.indexOfChar (open + 1, '"');
        if (close < 0)
            break;
        juce::MemoryBlock data;
        if (data.fromBase64Encoding (w.text.substring (open + 1, close)) && data.getSize() > 4
            && std::memcmp (data.getData(), "VC2!", 4) == 0)
        {
            w.start = open + 1;
            w.end = close;
            w.blob = data;
            break;
        }
        open = w.text.indexOfChar (close + 1, '"');
    }
    return w;
}

juce::MemoryBlock rewrap (const Wrapped& w, const juce::MemoryBlock& blob)
{
    juce::MemoryBlock out;
    if (w.start < 0)
    {
        auto xml = juce::parseXML (w.text);
        if (xml == nullptr)
            return out;
        xml->deleteAllChildElementsWithTagName ("IEditController");
        xml->getChildByName ("IComponent")->deleteAllTextElements();
        xml->getChildByName ("IComponent")->addTextElement (blob.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
        return out;
    }
    const auto text = w.text.substring (0, w.start) + blob.toBase64Encoding() + w.text.substring (w.end);
    out.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return out;
}

class StateHosting : public PluginTest
{
protected:
    juce::File loopFile() const
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile ("hosting-loops")
            .getChildFile (juce::String ("Grid ") + (std::get<0> (GetParam()) ? "Lite " : "Full ") + std::get<1> (GetParam()) + " 120.wav");
    }

    // A project with the loop cut in sixteenths, played backwards in pairs,
    // held by KEEP, without effects, fills, swing, delay or drive, MIX at 100.
    juce::MemoryBlock project() const
    {
        juce::StringArray order;
        for (int k = 0; k < steps; ++k)
            order.add (juce::String (k ^ 1));
        juce::XmlElement xml ("VANTORIK");
        xml.setAttribute ("loop", loopFile().getFullPathName());
        xml.setAttribute ("beats", 4);
        xml.setAttribute ("pattern", "16|" + order.joinIntoString (",") + "||||||");
        xml.setAttribute ("mixWithTrack", false);
        const std::pair<const char*, double> values[] = {
            { "chaos", 0 },     { "cut", 1 },      { "keep", 1 },       { "fillevery", 0 }, { "rev", 0 },
            { "pitch", 0 },     { "pan", 0 },      { "filter", 0 },     { "stutter", 0 },   { "volume", 0 },
            { "reverb", 0 },    { "delay", 0 },    { "drive", 0 },      { "trim", 0 },      { "trackdelay", 0 },
            { "transpose", 0 }, { "mix", 100 },    { "swing", 50 },     { "bypass", 0 },
        };
        for (const auto& [id, value] : values)
        {
            auto* param = xml.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // The first channel of `blocks` blocks of silence in, the song playing.
    static std::vector<float> play (juce::AudioPluginInstance& plugin, int blocks)
    {
        SongPosition song;
        plugin.setPlayHead (&song);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);
            song.samples += buffer.getNumSamples();
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        }
        plugin.setPlayHead (nullptr);
        return out;
    }

    static juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }
};
} // namespace

TEST_P (StateHosting, ARestoredLoopPlaysItsPatternOnTheSongsGrid)
{
    ASSERT_TRUE (writeGridLoop (loopFile()));
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (rate, 512);
    const auto fresh = unwrap (stateOf (*plugin));
    ASSERT_GT (fresh.blob.getSize(), 8u) << "no state of ours in the host's wrapper";
    const auto state = rewrap (fresh, project());
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = unwrap (stateOf (*plugin)).blob;
    ASSERT_TRUE (juce::String (juce::CharPointer_UTF8 ((const char*) restored.getData() + 8), restored.getSize() - 9)
                     .contains (loopFile().getFileName()));

    // Two passes of the 4-beat loop at 120 BPM.
    const auto out = play (*plugin, 2 * steps * stepSamples / 512);
    const auto onsets = onsetsOf (out);
    ASSERT_GE ((int) onsets.size(), 2 * steps - 1);
    // Every click where the song's sixteenth begins, each the slice the
    // pattern names: its level relative to that slice's is the same for all
    // (neighbouring slices differ by a fifth). The first click is heard
    // through the 30 ms ramp of MIX from where it stood before the project.
    const auto scale = onsets[1].peak / levelOf (0);
    for (const auto& onset : onsets)
    {
        const auto step = (onset.sample + stepSamples / 2) / stepSamples;
        EXPECT_LE (std::abs (onset.sample - step * stepSamples), (int) (0.001 * rate)) << "onset at " << onset.sample;
        if (step > 0)
            EXPECT_NEAR (onset.peak / levelOf ((step % steps) ^ 1) / scale, 1.0f, 0.06f) << "step " << step;
    }

    // It hands the project back as it took it.
    const auto after = unwrap (stateOf (*plugin)).blob;
    EXPECT_EQ (after, restored);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (after.getData(), (int) after.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("loop"), loopFile().getFullPathName());
    EXPECT_TRUE (xml->getStringAttribute ("pattern").startsWith ("16|1,0,3,2,5,4,")) << xml->getStringAttribute ("pattern");
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Editions, StateHosting,
                          ::testing::Combine (::testing::Bool(), ::testing::Values ("VST3", "LV2")), editionName);
