#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>
#include <unistd.h>

// Loading the built plug-ins of both editions the way a host does: the
// VST3 bundles from the build tree, the LV2 bundles from ~/.lv2, where they
// are linked in as run.sh installs them.
namespace hosted
{
struct Edition
{
    const char* target;
    const char* name;
    const char* uri;
    std::vector<const char*> ids;
    std::vector<const char*> names;
};

inline const Edition& fullEdition()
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

inline const Edition& liteEdition()
{
    static const Edition e { "VantorikLite", "VANTORIK LITE", "https://quenmarro.invalid/plugins/vantorik-lite",
                             { "cut", "mix", "bypass" }, { "Cut", "Mix", "Bypass" } };
    return e;
}

// Test processes run side by side and share one home, so the link is made
// beside ~/.lv2 and renamed into place: a reader never finds it missing.
inline bool linkInto (const juce::File& home, const juce::String& target, const juce::String& relative)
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

inline juce::File artefacts (const Edition& e, const char* format)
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

// Parameter: (LITE edition, format name).
class PluginTest : public ::testing::TestWithParam<std::tuple<bool, const char*>>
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

// The test names of the four editions and formats.
inline std::string editionName (const ::testing::TestParamInfo<std::tuple<bool, const char*>>& test)
{
    return std::string (std::get<0> (test.param) ? "Lite" : "Full") + std::get<1> (test.param);
}
} // namespace hosted
