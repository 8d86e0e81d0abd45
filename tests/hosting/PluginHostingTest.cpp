#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>
#include <unistd.h>

// Loads the built plug-ins of both editions the way a host does and checks
// what the host sees of them.
namespace
{
using Set = juce::AudioChannelSet;

struct Edition
{
    const char* target;
    const char* name;
    const char* uri;
    std::vector<const char*> ids;
    std::vector<const char*> names;
};

const Edition& fullEdition()
{
    static const Edition e { "VantorikFull", "VANTORIK", "https://quenmarro.invalid/plugins/vantorik",
                             { "chaos", "cut", "keep", "fillevery", "filllength", "groove", "rev", "pitch", "pan",
                               "filter", "stutter", "volume", "reverb", "delay", "drive", "trim", "trackdelay",
                               "transpose", "sens", "mix", "swing", "bypass" },
                             { "Chaos", "Cut", "Keep", "Fill every", "Fill length", "Groove", "Reverse", "Pitch",
                               "Pan", "Filter", "Stutter", "Volume", "Reverb", "Delay", "Drive", "Trim",
                               "Track delay", "Loop pitch", "Sens", "Mix", "Swing", "Bypass" } };
    return e;
}

const Edition& liteEdition()
{
    static const Edition e { "VantorikLite", "VANTORIK LITE", "https://quenmarro.invalid/plugins/vantorik-lite",
                             { "cut", "mix", "bypass" }, { "Cut", "Mix", "Bypass" } };
    return e;
}

// Test processes run side by side and share one home, so the link is made
// beside ~/.lv2 and renamed into place: a reader never finds it missing.
bool linkInto (const juce::File& home, const juce::String& target, const juce::String& relative)
{
    namespace fs = std::filesystem;
    const fs::path link = home.getChildFile (relative).getFullPathName().toStdString();
    std::error_code error;
    if (fs::read_symlink (link, error) == fs::path (target.toStdString()))
        return true;

    const fs::path fresh = home.getChildFile (".link-" + juce::String (getpid())).getFullPathName().toStdString();
    fs::remove (fresh, error);
    fs::create_directory_symlink (target.toStdString(), fresh, error);
    if (! error)
        fs::rename (fresh, link, error);
    return ! error;
}

juce::File artefacts (const Edition& e, const char* format)
{
    return juce::File (VANTORIK_TEST_BINARY_DIR)
        .getChildFile ("plugin")
        .getChildFile (juce::String (e.target) + "_artefacts")
        .getChildFile (VANTORIK_TEST_CONFIG)
        .getChildFile (format);
}

// A song playing at 120 BPM in 4/4, moving on with every block.
struct SongPosition final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        info.setTimeInSamples (samples);
        info.setPpqPosition ((double) samples / 48000.0 * 2.0);
        return info;
    }

    juce::int64 samples = 0;
};

class PluginHosting : public ::testing::TestWithParam<std::tuple<bool, const char*>>
{
protected:
    const Edition& edition() const { return std::get<0> (GetParam()) ? liteEdition() : fullEdition(); }
    bool isVst3() const { return juce::String (std::get<1> (GetParam())) == "VST3"; }

    juce::AudioPluginFormat& format()
    {
        for (auto* f : formats.getFormats())
            if (f->getName() == std::get<1> (GetParam()))
                return *f;
        throw std::runtime_error ("no such plug-in format");
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        if (isVst3())
        {
            const auto bundle = artefacts (edition(), "VST3").getChildFile (juce::String (edition().name) + ".vst3");
            EXPECT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
            format().findAllTypesForFile (found, bundle.getFullPathName());
        }
        else
        {
            // The bundles were put where LV2 hosts look; hosts ask by URI.
            format().findAllTypesForFile (found, edition().uri);
        }
        if (found.size() != 1)
        {
            ADD_FAILURE() << "found " << found.size() << " plug-ins";
            return {};
        }
        EXPECT_EQ (found[0]->name, edition().name);
        EXPECT_FALSE (found[0]->isInstrument);

        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    void SetUp() override
    {
        // Installed as run.sh installs them, in ~/.lv2 (the test's own home),
        // before the LV2 format reads that folder.
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        home.getChildFile (".lv2").createDirectory();
        for (const auto* e : { &fullEdition(), &liteEdition() })
        {
            const auto bundle = juce::String (e->name) + ".lv2";
            const auto built = artefacts (*e, "LV2").getChildFile (bundle);
            ASSERT_TRUE (built.isDirectory()) << built.getFullPathName();
            ASSERT_TRUE (linkInto (home, built.getFullPathName(), ".lv2/" + bundle));
        }
        formats.addDefaultFormats();
    }

    juce::AudioPluginFormatManager formats;
};

juce::AudioProcessor::BusesLayout layoutOf (Set in, Set out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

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
        ASSERT_TRUE (midi.isEmpty()) << "block " << b;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b;
    }
    plugin.setPlayHead (nullptr);
}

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
    EXPECT_EQ (cut->getNumSteps(), 4);
    EXPECT_EQ (cut->getText (0.0f, 100), "Hits");
    EXPECT_EQ (cut->getText (1.0f, 100), "1/4");
    EXPECT_EQ (bypass->getNumSteps(), 2);
    if (isVst3())
    {
        EXPECT_EQ (plugin->getBypassParameter(), bypass);
    }
    EXPECT_FLOAT_EQ (bypass->getDefaultValue(), 0.0f);
    EXPECT_FLOAT_EQ (mix->getDefaultValue(), 1.0f);
    if (std::get<0> (GetParam()))
    {
        // The LITE edition starts at CUT 1/8 and MIX 40. JUCE's LV2 host puts
        // every parameter to its declared default on loading, MIX to 100.
        EXPECT_NEAR (cut->getValue(), 2.0f / 3.0f, 1.0e-4);
        EXPECT_NEAR (mix->getValue(), isVst3() ? 0.4f : 1.0f, 1.0e-4);
    }
    else
    {
        EXPECT_NEAR (cut->getDefaultValue(), 2.0f / 3.0f, 1.0e-4);
        auto* chaos = byName (*plugin, "Chaos");
        auto* trim = byName (*plugin, "Trim");
        auto* swing = byName (*plugin, "Swing");
        auto* groove = byName (*plugin, "Groove");
        ASSERT_TRUE (chaos != nullptr && trim != nullptr && swing != nullptr && groove != nullptr);
        EXPECT_NEAR (chaos->getDefaultValue(), 0.25f, 1.0e-4);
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
        const auto steps = p->getNumSteps();
        // Legal values of every kind, none of them a default.
        const auto value = steps > 1 && steps < 100 ? (float) ((i + 1) % steps) / (float) (steps - 1) : 0.1f + 0.03f * (float) i;
        p->setValueNotifyingHost (value);
    }
    process (*plugin, 2);
    for (auto* p : plugin->getParameters())
        saved.push_back (p->getValue());

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    for (auto* p : plugin->getParameters())
        p->setValueNotifyingHost (p->getDefaultValue());
    process (*plugin, 2);

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    process (*plugin, 2);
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

INSTANTIATE_TEST_SUITE_P (Editions, PluginHosting,
                          ::testing::Combine (::testing::Bool(), ::testing::Values ("VST3", "LV2")),
                          [] (const auto& test)
                          {
                              return std::string (std::get<0> (test.param) ? "Lite" : "Full") + std::get<1> (test.param);
                          });
