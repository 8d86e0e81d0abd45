#pragma once

#include <juce_core/juce_core.h>

// Opens web pages in the user's browser and folders in the file browser by
// running xdg-open with an argument list: nothing goes through a shell (JUCE's
// URL::launchInDefaultBrowser and File::revealToUser hand their argument to
// one on Linux, so nothing of ours calls them). The started xdg-open is waited
// for on a service worker so that it does not linger as a zombie.
// Message thread, or any thread that may start a process.
struct LinkOpener
{
    // A page whose address the build made (the web site, the manual, the
    // donation page): opened when it is an https address of plain URL characters.
    static bool openPage (const juce::String& address);

    // An address that came from outside (the update feed, its cache): opened
    // only when it also names the maker's web site host.
    static bool openSitePage (const juce::String& address);

    // A local folder, by its absolute path; a file's folder for a file.
    static bool showFolder (const juce::File& folderOrFile);

    // "https://" (exactly), a host, at most 2048 characters, and only letters,
    // digits and - . _ ~ : / ? # [ ] @ ! & ( ) * + , ; = % (no quotes, blanks,
    // $, backticks, backslashes, control or non-ASCII characters).
    [[nodiscard]] static bool isPlainHttps (const juce::String& address);

    // isPlainHttps, no user part, and the host (letter case aside, without
    // its port) is the site host of the build.
    [[nodiscard]] static bool isSiteAddress (const juce::String& address);
};
