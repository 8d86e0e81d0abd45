#include "Lv2Host.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// The built LV2 bundles in a host that tells the transport only when it
// changes, as jalv does under JACK: the diced loop must keep playing on the
// song's sixteenths between those messages, follow a tempo change and a
// jump, and stop with the transport. And every menu a host builds from the
// scale points must set what it shows.
namespace
{
constexpr double rate = Lv2Host::rate;
constexpr int stepSamples = 6000; // a sixteenth of the loop, at 120 BPM
constexpr int steps = 16;

struct Edition
{
    const char* target;
    const char* name;
    const char* uri;
};

const Edition editions[] = {
    { "VantorikFull", "VANTORIK", "https://quenmarro.invalid/plugins/vantorik" },
    { "VantorikLite", "VANTORIK LITE", "https://quenmarro.invalid/plugins/vantorik-lite" },
};

std::string bundleOf (const Edition& e)
{
    return juce::File (VANTORIK_TEST_BINARY_DIR)
        .getChildFile ("plugin")
        .getChildFile (juce::String (e.target) + "_artefacts")
        .getChildFile (VANTORIK_TEST_CONFIG)
        .getChildFile ("LV2")
        .getChildFile (juce::String (e.name) + ".lv2")
        .getFullPathName()
        .toStdString();
}

// Sixteen clicks, one at the start of each sixteenth of a 4-beat loop.
bool writeClickLoop (const juce::File& file)
{
    juce::AudioBuffer<float> buffer (1, steps * stepSamples);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = (double) (i % stepSamples) / rate;
        buffer.setSample (0, i, (float) (0.5 * std::exp (-t / 0.004) * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)));
    }
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// The plug-in's state string: its XML in JUCE's binary wrapper, in JUCE's
// base64 form.
std::string stateText (const juce::XmlElement& xml)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine());
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return out.getMemoryBlock().toBase64Encoding().toStdString();
}

std::unique_ptr<juce::XmlElement> stateXml (const std::string& text)
{
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (juce::String (text)) || block.getSize() <= 8)
        return {};
    return juce::parseXML (juce::String::fromUTF8 ((const char*) block.getData() + 8, (int) block.getSize() - 9));
}

// The click loop cut in sixteenths, in order, held by KEEP, without effects,
// fills, swing, delay or drive, MIX at 100.
juce::XmlElement project (const juce::File& loop)
{
    juce::XmlElement xml ("VANTORIK");
    xml.setAttribute ("loop", loop.getFullPathName());
    xml.setAttribute ("beats", 4);
    xml.setAttribute ("mixWithTrack", false);
    const std::pair<const char*, double> values[] = {
        { "chaos", 0 },  { "cut", 1 },    { "keep", 1 },       { "fillevery", 0 }, { "rev", 0 },        { "pitch", 0 },
        { "pan", 0 },    { "filter", 0 }, { "stutter", 0 },    { "volume", 0 },    { "reverb", 0 },     { "delay", 0 },
        { "drive", 0 },  { "trim", 0 },   { "trackdelay", 0 }, { "transpose", 0 }, { "mix", 100 },      { "swing", 50 },
        { "bypass", 0 },
    };
    for (const auto& [id, value] : values)
    {
        auto* param = xml.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    return xml;
}

class Lv2Transport : public ::testing::TestWithParam<int>
{
protected:
    const Edition& edition() const { return editions[GetParam()]; }
};

// One stretch of the song: from its first block, the transport as the
// host has it.
struct Stretch
{
    const char* what;
    double seconds;
    bool rolling;
    double bpm;
    std::int64_t jumpTo; // song frame; < 0: goes on
};

TEST_P (Lv2Transport, TheDicedLoopPlaysOnTheSongsSixteenthsWhileTheTransportRolls)
{
    const auto loop = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile ("lv2-loops")
                          .getChildFile (juce::String ("Clicks ") + edition().target + " 120.wav");
    ASSERT_TRUE (writeClickLoop (loop));
    Lv2Host host (bundleOf (edition()), edition().uri);
    ASSERT_TRUE (host.loaded()) << bundleOf (edition());
    ASSERT_TRUE (host.restoreState (stateText (project (loop))));

    const Stretch stretches[] = {
        { "rolls at 120 BPM", 8.0, true, 120.0, 0 },
        { "goes on at 90 BPM", 6.0, true, 90.0, -1 },
        { "jumps", 5.0, true, 90.0, 1234567 },
        { "stops", 1.5, false, 90.0, -1 },
    };

    Lv2Host::Transport transport;
    for (const auto& s : stretches)
    {
        SCOPED_TRACE (s.what);
        transport.rolling = s.rolling;
        transport.bpm = s.bpm;
        if (s.jumpTo >= 0)
            transport.frame = s.jumpTo;

        std::vector<float> out;
        std::vector<std::int64_t> frames; // the song frame of each block's start
        const int blocks = (int) (s.seconds * rate / Lv2Host::blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            frames.push_back (transport.frame);
            host.run (transport, &out);
            if (transport.rolling)
                transport.frame += Lv2Host::blockSize;
        }

        // Clicks after at least 50 ms of quiet, each where the song's
        // sixteenth begins, from 100 ms into the stretch (a change may cut
        // into the click that was playing).
        const double sixteenth = rate * 60.0 / s.bpm / 4.0; // in samples
        int clicks = 0;
        int quiet = 0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            if (std::abs (out[(size_t) i]) < 0.01f)
            {
                ++quiet;
                continue;
            }
            if (quiet > (int) (0.05 * rate) && i > (int) (0.1 * rate))
            {
                ++clicks;
                const double songFrame = (double) frames[(size_t) i / Lv2Host::blockSize] + i % Lv2Host::blockSize;
                const double off = std::remainder (songFrame, sixteenth);
                EXPECT_LE (std::abs (off), 0.001 * rate) << "click at song frame " << songFrame;
            }
            quiet = 0;
        }
        if (s.rolling)
        {
            // Every sixteenth of the stretch has its click.
            const int expected = (int) ((out.size() - 0.1 * rate) / sixteenth);
            EXPECT_GE (clicks, expected - 1);
        }
        else
        {
            EXPECT_EQ (clicks, 0);
            float after = 0.0f;
            for (size_t i = (size_t) (0.1 * rate); i < out.size(); ++i)
                after = std::max (after, std::abs (out[i]));
            EXPECT_LT (after, 1.0e-4f);
        }
    }
}

// The texts the parameters show, choice by choice.
const std::map<std::string, std::vector<std::string>> menus = {
    { "cut", { "Hits", "1/16", "1/8", "1/4" } },
    { "fillevery", { "Off", "1 bar", "2 bars", "4 bars", "8 bars" } },
    { "filllength", { "1 beat", "2 beats", "1 bar" } },
};

TEST_P (Lv2Transport, EveryChoiceInAHostsMenuSetsWhatItShows)
{
    Lv2Host host (bundleOf (edition()), edition().uri);
    ASSERT_TRUE (host.loaded());
    Lv2Host::Transport stopped;

    int menusSeen = 0;
    for (const auto& parameter : host.parameters())
    {
        // The host's own bypass drives that one through the enabled port.
        if (parameter.choices.empty() || parameter.id == "bypass")
            continue;
        SCOPED_TRACE (parameter.id);
        const auto menu = menus.find (parameter.id);
        if (menu != menus.end())
        {
            ++menusSeen;
            ASSERT_EQ (parameter.choices.size(), menu->second.size());
        }
        else
        {
            ASSERT_EQ (parameter.choices.size(), 2u) << "a switch has Off and On";
        }

        for (size_t i = 0; i < parameter.choices.size(); ++i)
        {
            const auto& choice = parameter.choices[i];
            EXPECT_EQ (choice.label, menu != menus.end() ? menu->second[i] : (i == 0 ? "Off" : "On"));
            host.set (parameter.uri, choice.value);
            host.run (stopped);

            const auto xml = stateXml (host.saveState());
            ASSERT_NE (xml, nullptr);
            auto* param = xml->getChildByAttribute ("id", parameter.id);
            ASSERT_NE (param, nullptr);
            EXPECT_EQ (param->getDoubleAttribute ("value", -1.0), (double) i) << "chose " << choice.label;
        }
    }
    EXPECT_EQ (menusSeen, GetParam() == 0 ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P (Editions, Lv2Transport, ::testing::Values (0, 1),
                          [] (const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "Full" : "Lite"; });
} // namespace
