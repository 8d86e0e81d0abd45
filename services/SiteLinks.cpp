/*
 * Builds the addresses by joining fixed paths to the configured site host. Nothing is stored here,
 * so a call reads the build settings afresh, and the short donation label is cut from the full
 * address by hostOf.
 */
#include "services/SiteLinks.h"

#include "services/BuildSettings.h"

juce::String SiteLinks::website()
{
    return sitePage ("/");
}

juce::String SiteLinks::sitePage (const juce::String& path)
{
    return "https://" + BuildSettings::siteHost() + path;
}

juce::String SiteLinks::manual()
{
    return sitePage ("/manuals/VANTORIK-Manual.pdf");
}

juce::String SiteLinks::liteManual()
{
    return sitePage ("/manuals/VANTORIK-LITE-Manual.pdf");
}

juce::String SiteLinks::fullEditionPage()
{
    return sitePage ("/vantorik/");
}

juce::String SiteLinks::donate()
{
    return BuildSettings::donateUrl();
}

juce::String SiteLinks::websiteShort()
{
    return BuildSettings::siteHost();
}

juce::String SiteLinks::donateShort()
{
    return hostOf (donate());
}

juce::String SiteLinks::hostOf (const juce::String& address)
{
    const int scheme = address.indexOf ("://");

    // Zero is refused along with -1: "://x" has no scheme name in front.
    if (scheme <= 0)
        return {};

    auto authority = address.substring (scheme + 3);
    const int end = authority.indexOfAnyOf ("/?#");

    if (end >= 0)
        authority = authority.substring (0, end);

    authority = authority.fromLastOccurrenceOf ("@", false, false);

    // A port follows the last colon, except inside a bracketed IPv6 address.
    const int colon = authority.lastIndexOfChar (':');

    if (colon >= 0 && colon > authority.lastIndexOfChar (']'))
        authority = authority.substring (0, colon);

    return authority;
}
