/*
 * Checks the web addresses built from the configured site host, the host names shown for them and
 * how an address reaches the system's opener. A stub xdg-open records the call, so no browser
 * starts.
 */
#include "StubOpener.h"
#include "services/BuildSettings.h"
#include "services/LinkOpener.h"
#include "services/ServiceThreads.h"
#include "services/SiteLinks.h"

#include <gtest/gtest.h>

TEST (SiteLinks, PagesAreMadeFromTheSiteHost)
{
    const auto host = BuildSettings::siteHost();
    ASSERT_TRUE (host.isNotEmpty());

    EXPECT_EQ (SiteLinks::website(), "https://" + host + "/");
    EXPECT_EQ (SiteLinks::manual(), "https://" + host + "/manuals/VANTORIK-Manual.pdf");
    EXPECT_EQ (SiteLinks::liteManual(), "https://" + host + "/manuals/VANTORIK-LITE-Manual.pdf");
    EXPECT_EQ (SiteLinks::fullEditionPage(), "https://" + host + "/vantorik/");
    EXPECT_EQ (SiteLinks::websiteShort(), host);

    // Every page the panels open passes the opener's own check.
    for (const auto& page : { SiteLinks::website(), SiteLinks::manual(), SiteLinks::liteManual(),
                              SiteLinks::fullEditionPage(), SiteLinks::donate() })
    {
        SCOPED_TRACE (page);
        EXPECT_TRUE (LinkOpener::isPlainHttps (page));
    }
}

TEST (SiteLinks, DonationPageIsItsOwnSettingAndShowsItsHost)
{
    EXPECT_EQ (SiteLinks::donate(), BuildSettings::donateUrl());
    EXPECT_EQ (SiteLinks::donateShort(), SiteLinks::hostOf (BuildSettings::donateUrl()));
    EXPECT_TRUE (SiteLinks::donateShort().isNotEmpty());
    // No path, port or user part may remain in what is shown.
    EXPECT_FALSE (SiteLinks::donateShort().containsAnyOf ("/:@"));

    // Must exist before the page is opened, because its constructor puts the stub first on PATH.
    StubOpener stub;
    ASSERT_TRUE (LinkOpener::openPage (SiteLinks::donate()));
    // One argument, holding the address in one piece.
    EXPECT_EQ (stub.calls(), "1\n[" + SiteLinks::donate() + "]\n");
    // Lets the opener's thread finish while the stub's folder still exists.
    EXPECT_TRUE (ServiceThreads::waitUntilIdle (5000));
}

TEST (SiteLinks, HostOfAnAddress)
{
    const struct
    {
        const char* address;
        const char* host;
    } cases[] = {
        { "https://give.example.org/donate/", "give.example.org" },
        { "https://give.example.org", "give.example.org" },
        { "https://give.example.org?x=1", "give.example.org" },
        { "https://give.example.org#top", "give.example.org" },
        { "https://give.example.org:8443/a", "give.example.org" },
        { "https://me@give.example.org/a", "give.example.org" },
        { "https://[::1]:8443/a", "[::1]" },
        { "https://[::1]/a", "[::1]" },
        { "give.example.org/donate", "" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (SiteLinks::hostOf (c.address), juce::String (c.host));
    }
}
