#include "services/LinkOpener.h"

#include "services/BuildSettings.h"
#include "services/ServiceThreads.h"

#include <cstring>
#include <memory>

namespace
{
constexpr int maxAddressLength = 2048;

// xdg-open normally hands over to the browser and ends at once; past this we
// stop waiting for it.
constexpr int openerWaitMs = 60000;

bool isPlainUrlCharacter (juce::juce_wchar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;

    return c > 0 && c < 128 && std::strchr ("-._~:/?#[]@!&()*+,;=%", static_cast<int> (c)) != nullptr;
}

// The authority part after "https://": up to the first /, ? or #.
juce::String authorityOf (const juce::String& address)
{
    const auto rest = address.substring (8);
    const int end = rest.indexOfAnyOf ("/?#");
    return end < 0 ? rest : rest.substring (0, end);
}

bool launch (const juce::StringArray& arguments)
{
    auto process = std::make_shared<juce::ChildProcess>();

    // No output is wanted: both streams go to /dev/null, so the child can never
    // block on a full pipe.
    if (! process->start (arguments, 0))
        return false;

    // Reaps the child when it ends. Should no worker start, the child is left
    // to the host process, which reaps nothing but loses nothing either.
    (void) ServiceThreads::start ([process] (ServiceThreads::Job& job)
    {
        for (int waited = 0; waited < openerWaitMs && ! job.stopping(); waited += 50)
            if (process->waitForProcessToFinish (50))
                break;
    });
    return true;
}
} // namespace

bool LinkOpener::isPlainHttps (const juce::String& address)
{
    if (! address.startsWith ("https://") || address.length() > maxAddressLength)
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty();)
        if (! isPlainUrlCharacter (p.getAndAdvance()))
            return false;

    return authorityOf (address).isNotEmpty();
}

bool LinkOpener::isSiteAddress (const juce::String& address)
{
    if (! isPlainHttps (address))
        return false;

    const auto authority = authorityOf (address);

    if (authority.containsChar ('@'))
        return false;

    auto host = authority;
    const int colon = authority.lastIndexOfChar (':');

    if (colon >= 0 && ! authority.endsWithChar (']'))
    {
        const auto port = authority.substring (colon + 1);

        if (! port.containsOnly ("0123456789"))
            return false;

        host = authority.substring (0, colon);
    }

    const auto site = BuildSettings::siteHost();
    return site.isNotEmpty() && host.equalsIgnoreCase (site);
}

bool LinkOpener::openPage (const juce::String& address)
{
    return isPlainHttps (address) && launch ({ "xdg-open", address });
}

bool LinkOpener::openSitePage (const juce::String& address)
{
    return isSiteAddress (address) && launch ({ "xdg-open", address });
}

bool LinkOpener::showFolder (const juce::File& folderOrFile)
{
    const auto path = folderOrFile.getFullPathName();

    // An absolute path can never be taken for an option of xdg-open.
    if (! juce::File::isAbsolutePath (path) || ! path.startsWithChar ('/'))
        return false;

    if (! folderOrFile.exists())
        return false;

    const auto folder = folderOrFile.isDirectory() ? folderOrFile : folderOrFile.getParentDirectory();

    return launch ({ "xdg-open", folder.getFullPathName() });
}
