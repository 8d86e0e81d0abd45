// Corrects the Turtle files that JUCE 7.0.5 writes into an LV2 bundle, run
// after JUCE's own step at build time, so that what is installed tells a
// host the truth:
//  - a choice parameter's scale points are written as 0..1 while the
//    parameter ranges over its choices (0..3 for four), so a host's menu set
//    the wrong choice; each point gets the plain value of its choice;
//  - no e-mail is given, and the empty foaf:mbox <> resolves to the path of
//    dsp.ttl in a host; it is left out;
//  - lv2:minorVersion and lv2:microVersion are the last two parts of the
//    version, so 1.0.0 showed as 0.0; they become MAJOR and
//    MINOR * 1000 + PATCH (1.0.0 shows as 1.0, and later releases sort later);
//  - the one program a plug-in must have becomes a preset with an empty name
//    that changes nothing; it is left out.
// Usage: vantorik_lv2_ttl_fix <bundle folder> <MAJOR.MINOR.PATCH>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool readFile (const std::string& path, std::string& text)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool> (out);
}

// The number after `key` within [from, to), or NAN.
double numberAfter (const std::string& text, const std::string& key, size_t from, size_t to)
{
    const auto at = text.find (key, from);
    if (at == std::string::npos || at >= to)
        return NAN;
    return std::strtod (text.c_str() + at + key.size(), nullptr);
}

std::string plain (double value)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.9g", value);
    return buffer;
}

// Every parameter block with scale points: point i of n gets
// minimum + (maximum - minimum) * i / (n - 1), the plain value JUCE's
// parameter reads from a host.
bool fixScalePoints (std::string& ttl)
{
    const std::string pointKey = "lv2:scalePoint", valueKey = "rdf:value ";
    for (size_t at = ttl.find (pointKey); at != std::string::npos; at = ttl.find (pointKey, at + 1))
    {
        const auto blockStart = ttl.rfind ("\nplug:", at);
        const auto blockEnd = ttl.find (" .\n", at);
        if (blockStart == std::string::npos || blockEnd == std::string::npos)
            return false;
        const double lo = numberAfter (ttl, "lv2:minimum ", blockStart, at);
        const double hi = numberAfter (ttl, "lv2:maximum ", blockStart, at);
        if (! std::isfinite (lo) || ! std::isfinite (hi))
            return false;

        std::vector<size_t> values;
        for (auto v = ttl.find (valueKey, at); v != std::string::npos && v < blockEnd; v = ttl.find (valueKey, v + 1))
            values.push_back (v + valueKey.size());
        if (values.size() < 2)
            return false;

        // From the last, so the earlier places stay where they are.
        for (size_t k = values.size(); k-- > 0;)
        {
            const auto start = values[k];
            const auto end = ttl.find_first_of (" ;\n", start);
            const double value = lo + (hi - lo) * (double) k / (double) (values.size() - 1);
            ttl.replace (start, end - start, plain (value));
        }
    }
    return true;
}

bool replaceOnce (std::string& text, const std::string& from, const std::string& to)
{
    const auto at = text.find (from);
    if (at == std::string::npos)
        return false;
    text.replace (at, from.size(), to);
    return true;
}

bool fixDsp (std::string& ttl, int major, int minor, int patch)
{
    const auto versions = ttl.find ("\tlv2:minorVersion ");
    const auto versionsEnd = ttl.find ("\tdoap:maintainer", versions);
    if (versions == std::string::npos || versionsEnd == std::string::npos)
        return false;
    ttl.replace (versions, versionsEnd - versions,
                 "\tlv2:minorVersion " + std::to_string (major) + " ;\n\tlv2:microVersion "
                     + std::to_string (minor * 1000 + patch) + " ;\n"
                     + "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n");
    replaceOnce (ttl, "\t\tfoaf:mbox <> ;\n", "");
    return fixScalePoints (ttl);
}

// Drops every preset whose label is empty.
void fixManifest (std::string& ttl)
{
    for (;;)
    {
        const auto label = ttl.find ("\trdfs:label \"\" ;\n");
        if (label == std::string::npos)
            return;
        const auto start = ttl.rfind ("\n<", label);
        const auto end = ttl.find (" .\n", label);
        if (start == std::string::npos || end == std::string::npos)
            return;
        ttl.erase (start + 1, end + 3 - (start + 1));
    }
}
} // namespace

int main (int argc, char** argv)
{
    int major = 0, minor = 0, patch = 0;
    if (argc != 3 || std::sscanf (argv[2], "%d.%d.%d", &major, &minor, &patch) != 3)
    {
        std::cerr << "usage: vantorik_lv2_ttl_fix <bundle folder> <MAJOR.MINOR.PATCH>\n";
        return 2;
    }
    const std::string bundle = argv[1];
    std::string dsp, manifest;
    if (! readFile (bundle + "/dsp.ttl", dsp) || ! readFile (bundle + "/manifest.ttl", manifest))
    {
        std::cerr << "vantorik_lv2_ttl_fix: no Turtle files in " << bundle << "\n";
        return 1;
    }
    // Already corrected (a re-run without a new link): nothing to do.
    if (dsp.find ("doap:license") != std::string::npos)
        return 0;
    if (! fixDsp (dsp, major, minor, patch))
    {
        std::cerr << "vantorik_lv2_ttl_fix: dsp.ttl is not as JUCE 7.0.5 writes it\n";
        return 1;
    }
    fixManifest (manifest);
    return writeFile (bundle + "/dsp.ttl", dsp) && writeFile (bundle + "/manifest.ttl", manifest) ? 0 : 1;
}
