/*
 * Checks which addresses and folders LinkOpener accepts and that an accepted one reaches the
 * stubbed opener unchanged. The text from calls() is compared as a whole, with the argument in
 * brackets, so a split, expanded or shortened argument fails.
 */
#include "StubOpener.h"
#include "services/BuildSettings.h"
#include "services/LinkOpener.h"
#include "services/ServiceThreads.h"

#include <gtest/gtest.h>

namespace
{
juce::String site (const juce::String& rest)
{
    return "https://" + BuildSettings::siteHost() + rest;
}

TEST (LinkOpener, OutsideAddressesReachXdgOpenOnlyWhenPlain)
{
    StubOpener stub;
    // The first nine have the right scheme and host but hold a quote, a shell substitution, a
    // space, a backslash, a control character or a non-ASCII letter. The others are wrong in
    // scheme, host or port, or are no address. The \x01 literal is split in two because the b
    // would otherwise be read as another hex digit.
    const juce::String refused[] = {
        site ("/a\"b"),
        site ("/$(touch /tmp/owned)"),
        site ("/`id`"),
        site ("/a b"),
        site ("/a'b"),
        site ("/a\\b"),
        site ("/a\nb"),
        site ("/a\x01" "b"),
        site (juce::String::fromUTF8 ("/caf\xc3\xa9")),
        "https://other.example/updates",
        "https://" + BuildSettings::siteHost() + ".other.example/x",
        "https://" + BuildSettings::siteHost() + "@other.example/x",
        "https://" + BuildSettings::siteHost() + ":x/y",
        "http://" + BuildSettings::siteHost() + "/x",
        "HTTPS://" + BuildSettings::siteHost() + "/x",
        "https://",
        "",
        "-x",
    };

    for (const auto& address : refused)
    {
        SCOPED_TRACE (address);
        EXPECT_FALSE (LinkOpener::openSitePage (address));
    }

    // The characters ?, &, =, ( and # mean something to a shell but are accepted here, and must
    // arrive as they are.
    const auto good = site ("/updates/vantorik?from=1.0.0&x=(1)#top");
    ASSERT_TRUE (LinkOpener::openSitePage (good));
    EXPECT_EQ (stub.calls(), "1\n[" + good + "]\n");
    EXPECT_TRUE (ServiceThreads::waitUntilIdle (5000));
}

TEST (LinkOpener, SiteHostMatchesWithoutLetterCaseOrPort)
{
    const auto upper = BuildSettings::siteHost().toUpperCase();
    EXPECT_TRUE (LinkOpener::isSiteAddress ("https://" + upper + "/x"));
    EXPECT_TRUE (LinkOpener::isSiteAddress ("https://" + BuildSettings::siteHost() + ":8443/x"));
    EXPECT_TRUE (LinkOpener::isSiteAddress ("https://" + BuildSettings::siteHost()));
    // This host ends with the site's name, so comparing endings alone would let it through.
    EXPECT_FALSE (LinkOpener::isSiteAddress ("https://x" + BuildSettings::siteHost() + "/"));
}

TEST (LinkOpener, OwnPagesMayNameOtherHostsButStayPlain)
{
    StubOpener stub;
    // Another host is fine for openPage, but a space or plain http is still refused.
    EXPECT_FALSE (LinkOpener::openPage ("https://donate.example/a b"));
    EXPECT_FALSE (LinkOpener::openPage ("http://donate.example/"));
    ASSERT_TRUE (LinkOpener::openPage ("https://donate.example/give"));
    EXPECT_EQ (stub.calls(), "1\n[https://donate.example/give]\n");
    EXPECT_TRUE (ServiceThreads::waitUntilIdle (5000));
}

TEST (LinkOpener, FolderPathArrivesAsOneArgument)
{
    StubOpener stub;
    testing_support::TempFolder temp ("open");
    // A shell would split this name at the space and run the parts in $( ) and backticks.
    const auto folder = temp.file ("a b'c$(d)`e`");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("VANTORIK report.json");
    ASSERT_TRUE (file.replaceWithText ("{}"));

    EXPECT_FALSE (LinkOpener::showFolder (temp.file ("missing")));
    EXPECT_FALSE (LinkOpener::showFolder (juce::File()));
    ASSERT_TRUE (LinkOpener::showFolder (file)); // a file shows its folder
    EXPECT_EQ (stub.calls(), "1\n[" + folder.getFullPathName() + "]\n");
    EXPECT_TRUE (ServiceThreads::waitUntilIdle (5000));
}
} // namespace
