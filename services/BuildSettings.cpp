/*
 * Hands the build's compile definitions out as strings, built afresh on each call with no shared
 * state. A missing definition stops the compilation, so a setting meant to be empty must still be
 * defined, as an empty string.
 */
#include "services/BuildSettings.h"

// The values come from services/CMakeLists.txt as compile definitions of this
// one file, so changing a setting rebuilds nothing else.
#ifndef VANTORIK_STORE_HOST
#error "VANTORIK_STORE_HOST must be defined by the build"
#endif
#ifndef VANTORIK_SITE_HOST
#error "VANTORIK_SITE_HOST must be defined by the build"
#endif
#ifndef VANTORIK_DONATE_URL
#error "VANTORIK_DONATE_URL must be defined by the build"
#endif
#ifndef VANTORIK_PRODUCT_VERSION
#error "VANTORIK_PRODUCT_VERSION must be defined by the build"
#endif
#ifndef VANTORIK_REPORT_KEY
#error "VANTORIK_REPORT_KEY must be defined by the build"
#endif

juce::String BuildSettings::storeHost()
{
    return juce::String::fromUTF8 (VANTORIK_STORE_HOST).trim();
}

juce::String BuildSettings::siteHost()
{
    return juce::String::fromUTF8 (VANTORIK_SITE_HOST).trim();
}

juce::String BuildSettings::donateUrl()
{
    return juce::String::fromUTF8 (VANTORIK_DONATE_URL).trim();
}

juce::String BuildSettings::reportKey()
{
    // Trimming turns a key of blanks alone into an empty one, which means no key.
    return juce::String::fromUTF8 (VANTORIK_REPORT_KEY).trim();
}

juce::String BuildSettings::version()
{
    // Taken as it stands, untrimmed, through the constructor that expects plain ASCII.
    return VANTORIK_PRODUCT_VERSION;
}
