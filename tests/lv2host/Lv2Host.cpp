/*
 * A small LV2 host that loads one plugin from one bundle through lilv and runs it block by block.
 * The constructor prepares options, ports and buffers and activates the plugin; after that each
 * run() writes the waiting events into the input port, processes one block and can hand back the
 * first output channel. Parameter changes queue up in set() until the next run(). URIs become
 * numbers through one shared map, used by the plugin, the forge and the state calls alike, so an
 * id means the same to them all.
 */
#include "Lv2Host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* lv2ScalePoint = "http://lv2plug.in/ns/lv2core#scalePoint";
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";

// A state retrieve or store call carries one string; this is where it lives.
struct StateText
{
    // The state callbacks are plain C function pointers and cannot capture, so the host travels
    // along for its map and its stateKey.
    Lv2Host* host;
    std::string* text;
};
} // namespace

Lv2Host::Lv2Host (const std::string& bundleFolder, const std::string& uri) : pluginUri (uri)
{
    // Smallest and largest block point at the same value, which tells the plugin that the block
    // length is fixed. The entry of zeros ends the list. The plugin gets addresses, so maxBlock
    // and the options must stay in place.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlock), map (LV2_ATOM__Int), &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (maxBlock), map (LV2_ATOM__Int), &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    optionsFeature.data = options.data();
    // The forge looks up the ids of its atom types here, so this has to come before anything is
    // written with it.
    lv2_atom_forge_init (&forge, &uridMap);
    stateKey = pluginUri + ":StateString";

    world = lilv_world_new();
    // A bundle URI has to end in a slash, or lilv will not resolve the files inside it: "/x/a.lv2"
    // becomes "/x/a.lv2/". The folder name must not be empty, since back() needs a character.
    const auto folder = bundleFolder.back() == '/' ? bundleFolder : bundleFolder + "/";
    LilvNode* bundle = lilv_new_file_uri (world, nullptr, folder.c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);

    LilvNode* uriNode = lilv_new_uri (world, pluginUri.c_str());
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    lilv_node_free (uriNode);
    // A plugin that is not found, or that fails to instantiate below, ends the constructor without
    // an exception. run, saveState and restoreState need an instance, so a caller has to know that
    // loading worked.
    if (plugin == nullptr)
        return;
    instance = lilv_plugin_instantiate (plugin, rate, features);
    if (instance == nullptr)
        return;

    // Ports are found by symbol, so their order in the plugin does not matter. A symbol the plugin
    // lacks is passed over silently.
    const auto connect = [this] (const char* symbol, void* data) {
        LilvNode* node = lilv_new_string (world, symbol);
        if (const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, node))
            lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), data);
        lilv_node_free (node);
    };
    for (int ch = 0; ch < 2; ++ch)
    {
        // The buffers get their full size before they are connected, because the plugin keeps the
        // raw pointers. Resizing one later would leave it with a stale address.
        audioIn[ch].assign (blockSize, 0.0f);
        audioOut[ch].assign (blockSize, 0.0f);
        connect (("audio_in_" + std::to_string (ch + 1)).c_str(), audioIn[ch].data());
        connect (("audio_out_" + std::to_string (ch + 1)).c_str(), audioOut[ch].data());
    }
    connect ("in", eventsIn);
    connect ("out", eventsOut);
    connect ("latency", &latency);
    connect ("freeWheeling", &freeWheeling);
    connect ("enabled", &enabled);
    lilv_instance_activate (instance);
}

Lv2Host::~Lv2Host()
{
    // The instance is deactivated before it is freed, and both happen before the world it came
    // from goes away.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

LV2_URID Lv2Host::mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    // The C interface passes back the handle it was given, which must therefore be the Lv2Host
    // itself.
    return static_cast<Lv2Host*> (handle)->map (uri);
}

LV2_URID Lv2Host::map (const std::string& uri)
{
    const auto found = uris.find (uri);
    if (found != uris.end())
        return found->second;
    // Ids start at 1 because LV2 keeps 0 for no id. Entries are not removed here, so the size
    // grows with each new URI and no number comes up twice: with five known, the next gets 6.
    const auto id = (LV2_URID) uris.size() + 1;
    uris.emplace (uri, id);
    return id;
}

std::vector<Lv2Host::Parameter> Lv2Host::parameters() const
{
    std::vector<Parameter> result;
    LilvNode* subject = lilv_new_uri (world, pluginUri.c_str());
    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNode* scalePoint = lilv_new_uri (world, lv2ScalePoint);
    LilvNode* label = lilv_new_uri (world, rdfsLabel);
    LilvNode* value = lilv_new_uri (world, rdfValue);

    // Asks the plugin's RDF data for whatever it declares as patch:writable; each answer is one
    // parameter.
    LilvNodes* params = lilv_world_find_nodes (world, subject, writable, nullptr);
    LILV_FOREACH (nodes, i, params)
    {
        const LilvNode* param = lilv_nodes_get (params, i);
        Parameter p;
        p.uri = lilv_node_as_uri (param);
        // The id is what follows the plugin URI and one separator: with plugin "urn:p", the
        // parameter "urn:p#gain" gives "gain". This counts on parameter URIs beginning with the
        // plugin's own.
        p.id = p.uri.substr (pluginUri.size() + 1);
        LilvNodes* points = lilv_world_find_nodes (world, param, scalePoint, nullptr);
        LILV_FOREACH (nodes, j, points)
        {
            const LilvNode* point = lilv_nodes_get (points, j);
            LilvNode* text = lilv_world_get (world, point, label, nullptr);
            LilvNode* number = lilv_world_get (world, point, value, nullptr);
            // A scale point needs both a label and a value to become a choice. Either may be null
            // here, which lilv_node_free accepts.
            if (text != nullptr && number != nullptr)
                p.choices.push_back ({ lilv_node_as_string (text), lilv_node_as_float (number) });
            lilv_node_free (text);
            lilv_node_free (number);
        }
        lilv_nodes_free (points);
        // A host's menu lists them by value.
        std::sort (p.choices.begin(), p.choices.end(), [] (const Choice& a, const Choice& b) { return a.value < b.value; });
        result.push_back (std::move (p));
    }
    lilv_nodes_free (params);
    for (auto* node : { subject, writable, scalePoint, label, value })
        lilv_node_free (node);
    return result;
}

void Lv2Host::set (const std::string& parameterUri, float value)
{
    // Nothing reaches the plugin yet. Repeated sets of one parameter are all kept and sent in the
    // order they were made.
    pendingSets.emplace_back (parameterUri, value);
}

// What jalv sends from a JACK timebase: frame, speed and bar, beat and tempo;
// no running beat count.
void Lv2Host::forgePosition (const Transport& t)
{
    // At 48000 Hz and 120 bpm, frame 108000 is 2.25 seconds or 4.5 beats. With 4 beats to the bar
    // that is bar 1, counted from 0, and beat 0.5 within it.
    const double beats = (double) t.frame / rate * t.bpm / 60.0;
    const double bar = std::floor (beats / t.beatsPerBar);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, map (LV2_TIME__Position));
    lv2_atom_forge_key (&forge, map (LV2_TIME__frame));
    lv2_atom_forge_long (&forge, t.frame);
    lv2_atom_forge_key (&forge, map (LV2_TIME__speed));
    lv2_atom_forge_float (&forge, t.rolling ? 1.0f : 0.0f);
    lv2_atom_forge_key (&forge, map (LV2_TIME__barBeat));
    lv2_atom_forge_float (&forge, (float) (beats - bar * t.beatsPerBar));
    lv2_atom_forge_key (&forge, map (LV2_TIME__bar));
    lv2_atom_forge_long (&forge, (std::int64_t) bar);
    lv2_atom_forge_key (&forge, map (LV2_TIME__beatUnit));
    lv2_atom_forge_int (&forge, t.beatUnit);
    lv2_atom_forge_key (&forge, map (LV2_TIME__beatsPerBar));
    lv2_atom_forge_float (&forge, t.beatsPerBar);
    lv2_atom_forge_key (&forge, map (LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float (&forge, (float) t.bpm);
    // The forge keeps a pointer to the local frame on its stack, so the object must be closed
    // before this method returns.
    lv2_atom_forge_pop (&forge, &frame);
}

void Lv2Host::run (const Transport& transport, std::vector<float>* out)
{
    lv2_atom_forge_set_buffer (&forge, eventsIn, sizeof (eventsIn));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    // The position goes out on the first block and whenever the transport is not where the last
    // block left it. After a rolling block at frame 0, told stands at blockSize, so a caller
    // passing that frame causes no new message.
    if (! told || ! (*told == transport))
    {
        forgePosition (transport);
        told = transport;
    }
    // Each queued value becomes a patch:Set event at frame 0, after any position event, so it
    // applies from the start of this block.
    for (const auto& [uri, value] : pendingSets)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (uri));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &frame);
    }
    pendingSets.clear();
    lv2_atom_forge_pop (&forge, &sequence);

    auto* outSequence = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut);
    // Before a run, an output atom port has to state its room, as a Chunk whose size leaves out
    // the header. The plugin overwrites this with its own sequence, so it is set again for each
    // block.
    outSequence->atom.type = map (LV2_ATOM__Chunk);
    outSequence->atom.size = sizeof (eventsOut) - sizeof (LV2_Atom);

    lilv_instance_run (instance, blockSize);
    // Only the first channel is appended, behind what the vector already holds. With a null
    // pointer the block still runs and its sound is dropped.
    if (out != nullptr)
        out->insert (out->end(), audioOut[0].begin(), audioOut[0].end());
    // The next block's transport is the host's business; a rolling one has
    // moved on by this block, and the host only says so when that differs.
    if (told && told->rolling)
        told->frame += blockSize;
}

std::string Lv2Host::saveState()
{
    std::string text;
    StateText handle { this, &text };
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    // A plugin without the state interface gives an empty string, the same as one that stores
    // nothing under stateKey.
    if (state == nullptr)
        return text;
    state->save (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle h, std::uint32_t key, const void* value, size_t size, std::uint32_t, std::uint32_t) {
            auto* s = static_cast<StateText*> (h);
            // Other keys are ignored but still answered with success, so the plugin carries on
            // saving. strnlen drops the closing zero and stays within size if there is none: "ab"
            // stored with size 3 gives two characters.
            if (key == s->host->map (s->host->stateKey) && size > 0)
                s->text->assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
            return (LV2_State_Status) LV2_STATE_SUCCESS;
        },
        &handle, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    return text;
}

bool Lv2Host::restoreState (const std::string& text)
{
    // The plugin receives a pointer into this copy, which lives until restore has returned.
    std::string copy = text;
    StateText handle { this, &copy };
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return false;
    return state->restore (
               lilv_instance_get_handle (instance),
               [] (LV2_State_Handle h, std::uint32_t key, size_t* size, std::uint32_t* type, std::uint32_t* flags) -> const void* {
                   auto* s = static_cast<StateText*> (h);
                   // A null answer means that nothing is stored under that key. For the right key
                   // the size counts the closing zero, so "abc" is handed over as 4 bytes.
                   if (key != s->host->map (s->host->stateKey))
                       return nullptr;
                   *size = s->text->size() + 1;
                   *type = s->host->map (LV2_ATOM__String);
                   *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                   return s->text->c_str();
               },
               &handle, 0, features)
           == LV2_STATE_SUCCESS;
}
