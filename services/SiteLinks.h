#pragma once

#include <juce_core/juce_core.h>

// Every address the About panels of both windows open, made in one place from
// the build settings (BuildSettings): the web site and its pages from the site
// host, the donation page from its own setting. The short addresses the
// buttons show are the host names. Any thread may call these.
struct SiteLinks
{
    // The web site's home page: "https://" + the site host + "/".
    [[nodiscard]] static juce::String website();

    // A page of the web site: "https://" + the site host + path ("/..." ).
    [[nodiscard]] static juce::String sitePage (const juce::String& path);

    // The full edition's manual and the LITE edition's.
    [[nodiscard]] static juce::String manual();
    [[nodiscard]] static juce::String liteManual();

    // The full edition's page, which the LITE window points to.
    [[nodiscard]] static juce::String fullEditionPage();

    // The donation page.
    [[nodiscard]] static juce::String donate();

    // What the buttons show: the site host, and the donation page's host.
    [[nodiscard]] static juce::String websiteShort();
    [[nodiscard]] static juce::String donateShort();

    // The host of an address: what follows "scheme://" up to the first / ? or #,
    // without a user part or a port; empty when the address has no scheme.
    [[nodiscard]] static juce::String hostOf (const juce::String& address);
};
