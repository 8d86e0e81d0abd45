#pragma once

#include <juce_core/juce_core.h>

// The outside services' hosts and the report key are settings of the build
// (CMake cache entries VANTORIK_STORE_HOST, VANTORIK_SITE_HOST,
// VANTORIK_DONATE_URL and VANTORIK_REPORT_KEY), never part of the source. The
// addresses the windows open are made from them in SiteLinks. Any thread may
// call these.
struct BuildSettings
{
    // Host of the problem-report endpoint, for example "store.example.com".
    [[nodiscard]] static juce::String storeHost();
    // Host of the maker's web site; it also serves the update feed.
    [[nodiscard]] static juce::String siteHost();
    // The full address of the maker's donation page.
    [[nodiscard]] static juce::String donateUrl();
    // The product version, "1.0.0" (the VERSION file).
    [[nodiscard]] static juce::String version();
    // The report API key; empty when the build has none, and then no report is sent.
    [[nodiscard]] static juce::String reportKey();
};
