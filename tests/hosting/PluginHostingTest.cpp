/*
 * Loads each edition in each format through the shared fixture and compares what the host sees
 * with the edition's own table of IDs and names. A helper pushes sine blocks through an instance
 * under a moving play head and checks the output; the state test also relies on it to carry
 * parameter changes into the plug-in before reading or comparing values. Where the VST3 and LV2
 * hosts present the same plug-in differently, the tests branch on the format.
 */
#include "tests/hosting/HostedPlugins.h"

// What a host sees of both editions: buses, parameters, processing, state.
namespace
{
using namespace hosted;
using Set = juce::AudioChannelSet;

class PluginHosting : public PluginTest
{
};

juce::AudioProcessor::BusesLayout layoutOf (Set in, Set out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Needs a plug-in already prepared for blocks of 512. The song starts at sample 0 on each call
// while the plug-in keeps its own state, so a second call looks to it like the transport jumping
// back.
void process (juce::AudioPluginInstance& plugin, int blocks)
{
    SongPosition song;
    plugin.setPlayHead (&song);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.01f * (float) (b * 512 + i)));
        plugin.processBlock (buffer, midi);
        song.samples += buffer.getNumSamples();
        // The same MIDI buffer goes into every block and starts empty, so anything found in it
        // came from the plug-in.
        ASSERT_TRUE (midi.isEmpty()) << "block " << b;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b;
    }
    // The play head lives on this function's stack, so the plug-in's pointer to it is cleared at
    // the end of the run.
    plugin.setPlayHead (nullptr);
}

// Looks up by shown name because the parameter order depends on the format, which rules out a
// fixed index. Gives null when nothing matches, so callers assert on the result before using it.
juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& plugin, const char* name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace

TEST_P (PluginHosting, LoadsAsAStereoEffectWithoutMidi)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), edition().name);
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    // Equal sides are not enough: 5.1 in and out is refused just like the mixed mono and stereo
    // pairs.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));
    if (isVst3())
    {
        // VST3 lets the host ask; an LV2 plug-in's ports are fixed at stereo.
        EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
        EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::disabled(), Set::stereo())));
    }
}

TEST_P (PluginHosting, ShowsItsParametersWithNamesDefaultsAndTexts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // An LV2 host adds the plug-in's "enabled" port as a bypass of its own.
    juce::Array<juce::AudioProcessorParameter*> params;
    for (auto* p : plugin->getParameters())
        if (isVst3() || p != plugin->getBypassParameter())
            params.add (p);
    EXPECT_NE (plugin->getBypassParameter(), nullptr);
    // This has to stop the test on a mismatch, because the VST3 loop below uses the parameter
    // index to read the edition's names.
    ASSERT_EQ (params.size(), (int) edition().ids.size());
    if (isVst3())
    {
        // A VST3 host keeps our order.
        for (int i = 0; i < params.size(); ++i)
            EXPECT_EQ (params[i]->getName (100), juce::String (edition().names[(size_t) i])) << i;
    }
    else
    {
        // An LV2 host lists them by their IRI, which carries our ID.
        const auto prefix = juce::String ("des:") + edition().uri + ":";
        // Both maps are keyed by the bare ID, so the order of listing does not matter. An ID
        // without the prefix would turn into an empty key and make the comparison fail.
        std::map<juce::String, juce::String> seen;
        for (auto* p : params)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                seen[hosted->getParameterID().fromFirstOccurrenceOf (prefix, false, false)] = p->getName (100);
        std::map<juce::String, juce::String> expected;
        for (size_t i = 0; i < edition().ids.size(); ++i)
            expected[edition().ids[i]] = edition().names[i];
        EXPECT_EQ (seen, expected);
    }

    auto* cut = byName (*plugin, "Cut");
    auto* mix = byName (*plugin, "Mix");
    auto* bypass = byName (*plugin, "Bypass");
    ASSERT_TRUE (cut != nullptr && mix != nullptr && bypass != nullptr);
    // Four choices spread evenly over 0 to 1 sit at 0, 1/3, 2/3 and 1. Hits is the first and 1/4
    // the last, so the 2/3 expected further down is the third choice, 1/8.
    EXPECT_EQ (cut->getNumSteps(), 4);
    EXPECT_EQ (cut->getText (0.0f, 100), "Hits");
    EXPECT_EQ (cut->getText (1.0f, 100), "1/4");
    EXPECT_EQ (bypass->getNumSteps(), 2);
    if (isVst3())
    {
        // Compares pointers: the host's bypass has to be the very parameter found by name. In LV2
        // it is the extra one filtered out above, so the check is left to VST3.
        EXPECT_EQ (plugin->getBypassParameter(), bypass);
    }
    EXPECT_FLOAT_EQ (bypass->getDefaultValue(), 0.0f);
    if (std::get<0> (GetParam()))
    {
        // The LITE edition starts at CUT 1/8 and MIX 40 in every format: LV2
        // hosts put each port to its declared default after loading, so 40 is
        // LITE's declared MIX default.
        EXPECT_NEAR (cut->getValue(), 2.0f / 3.0f, 1.0e-4);
        EXPECT_NEAR (mix->getValue(), 0.4f, 1.0e-4);
        EXPECT_NEAR (mix->getDefaultValue(), 0.4f, 1.0e-4);
    }
    else
    {
        EXPECT_FLOAT_EQ (mix->getDefaultValue(), 1.0f);
        EXPECT_NEAR (cut->getDefaultValue(), 2.0f / 3.0f, 1.0e-4);
        auto* chaos = byName (*plugin, "Chaos");
        auto* trim = byName (*plugin, "Trim");
        auto* swing = byName (*plugin, "Swing");
        auto* groove = byName (*plugin, "Groove");
        ASSERT_TRUE (chaos != nullptr && trim != nullptr && swing != nullptr && groove != nullptr);
        EXPECT_NEAR (chaos->getDefaultValue(), 0.25f, 1.0e-4);
        // The range runs from -24.5 to 12, a span of 36.5, so 24.5 / 36.5 is the position of 0:
        // -24.5 + 24.5 = 0.
        EXPECT_NEAR (trim->getDefaultValue(), 24.5f / 36.5f, 1.0e-4);
        EXPECT_FLOAT_EQ (groove->getDefaultValue(), 1.0f);
        if (isVst3())
        {
            // Our own texts reach a VST3 host.
            EXPECT_EQ (chaos->getText (0.25f, 100), "25%");
            EXPECT_EQ (swing->getText (0.5f, 100), "62%");
            EXPECT_EQ (trim->getText (0.0f, 100), "OFF");
            EXPECT_EQ (trim->getText (1.0f, 100), "+12 dB");
            EXPECT_EQ (groove->getText (1.0f, 100), "On");
            // Text without a number gives 0.25, the same as the default checked above, rather than
            // 0.
            EXPECT_NEAR (chaos->getValueForText ("abc"), 0.25f, 1.0e-4);
        }
        else
        {
            // An LV2 host reads the plain ranges and prints plain numbers.
            EXPECT_EQ (chaos->getText (0.0f, 100), "0");
            EXPECT_EQ (chaos->getText (1.0f, 100), "100");
            EXPECT_EQ (trim->getText (0.0f, 100), "-24.5");
        }
    }
}

TEST_P (PluginHosting, ProcessesBlocksWithAPlayHead)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    // 300 blocks of 512 are 153600 samples, or 3.2 seconds at 48 kHz. At 120 BPM that is 6.4
    // beats, so the run crosses a bar line.
    process (*plugin, 300);
    plugin->releaseResources();
}

TEST_P (PluginHosting, StateRoundTripsTheParameterValues)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::vector<float> saved;
    for (int i = 0; i < plugin->getParameters().size(); ++i)
    {
        auto* p = plugin->getParameters()[i];
        // Stepped parameters get an exact step: with 4 steps and i = 2, 3 % 4 = 3 over 3 gives
        // 1.0. Those with one step or at least 100 take the sloping value, 0.16 at i = 2, which
        // stays within 1 up to i = 30.
        const auto steps = p->getNumSteps();
        // Legal values of every kind, none of them a default.
        const auto value = steps > 1 && steps < 100 ? (float) ((i + 1) % steps) / (float) (steps - 1) : 0.1f + 0.03f * (float) i;
        p->setValueNotifyingHost (value);
    }
    // Changes made on the host side reach the processor along with a block, so a few are run
    // before the values and the state are read.
    process (*plugin, 2);
    for (auto* p : plugin->getParameters())
        saved.push_back (p->getValue());

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    // Moves the values away from the saved ones, so a restore that did nothing would show up
    // wherever the saved value differs from the default.
    for (auto* p : plugin->getParameters())
        p->setValueNotifyingHost (p->getDefaultValue());
    process (*plugin, 2);

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    process (*plugin, 2);
    // Compared with the values read back after processing, not the ones requested, so rounding by
    // the plug-in does not count as a loss.
    for (int i = 0; i < plugin->getParameters().size(); ++i)
        EXPECT_NEAR (plugin->getParameters()[i]->getValue(), saved[(size_t) i], 2.0e-3) << plugin->getParameters()[i]->getName (100);

    // A fresh instance takes the same state.
    auto other = load();
    ASSERT_NE (other, nullptr);
    other->prepareToPlay (48000.0, 512);
    other->setStateInformation (state.getData(), (int) state.getSize());
    process (*other, 2);
    for (int i = 0; i < other->getParameters().size(); ++i)
        EXPECT_NEAR (other->getParameters()[i]->getValue(), saved[(size_t) i], 2.0e-3) << other->getParameters()[i]->getName (100);
}

// Two editions times two formats make four runs of each test, named FullVST3, FullLV2, LiteVST3
// and LiteLV2.
INSTANTIATE_TEST_SUITE_P (Editions, PluginHosting,
                          ::testing::Combine (::testing::Bool(), ::testing::Values ("VST3", "LV2")), editionName);
