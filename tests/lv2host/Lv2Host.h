#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A small LV2 host on lilv, as jalv is one: it loads a built bundle, runs the
// plug-in in blocks with silence in, tells it the transport in a
// time:Position only when the transport changes, sets parameters with
// patch:Set, and saves and restores its state through the state interface.
// It shares nothing with JUCE's own hosting.
class Lv2Host
{
public:
    static constexpr int blockSize = 512;
    static constexpr double rate = 48000.0;

    // The transport as a JACK timebase reports it: song frame, rolling or
    // not, tempo and meter; bar and beat follow from the frame at the tempo.
    struct Transport
    {
        std::int64_t frame = 0;
        bool rolling = false;
        double bpm = 120.0;
        float beatsPerBar = 4.0f;
        int beatUnit = 4;
        bool operator== (const Transport&) const = default;
    };

    // A scale point of a parameter, as a host's menu shows it.
    struct Choice
    {
        std::string label;
        float value;
    };
    struct Parameter
    {
        std::string uri;
        std::string id; // the part after the plug-in's URI and ':'
        std::vector<Choice> choices;
    };

    Lv2Host (const std::string& bundleFolder, const std::string& pluginUri);
    ~Lv2Host();
    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    [[nodiscard]] bool loaded() const { return instance != nullptr; }

    // The parameters the plug-in declares writable, with their scale points.
    [[nodiscard]] std::vector<Parameter> parameters() const;

    // Runs one block; the plug-in hears the transport only when it differs
    // from the one it heard last. Appends the first output channel to `out`.
    void run (const Transport& transport, std::vector<float>* out = nullptr);
    // Sets a parameter in the next block.
    void set (const std::string& parameterUri, float value);

    // The plug-in's state string (what a host saves), and a restore of one.
    [[nodiscard]] std::string saveState();
    bool restoreState (const std::string& text);

    [[nodiscard]] LV2_URID map (const std::string& uri);

private:
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
    void forgePosition (const Transport& t);

    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map uridMap { this, &Lv2Host::mapUri };
    LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    std::int32_t maxBlock = blockSize;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[4] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string pluginUri;

    std::vector<float> audioIn[2], audioOut[2];
    alignas (8) std::uint8_t eventsIn[16384] {};
    alignas (8) std::uint8_t eventsOut[65536] {};
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    LV2_Atom_Forge forge {};
    std::optional<Transport> told;
    std::vector<std::pair<std::string, float>> pendingSets;
    std::string stateKey;
};
