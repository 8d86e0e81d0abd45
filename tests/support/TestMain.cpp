#include "support/SharedDisplay.h"
#include "support/WindowAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// JUCE is brought up only when tests run, not when CTest lists them, so the
// listing needs no display.
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// CTest runs every case as a process of its own, several at once: each
// process gets a fresh HOME inside the program's, so no two cases share the
// settings file, the log or any folder below HOME. Empty when HOME is unset.
std::string makeProcessHome()
{
    const char* home = std::getenv ("HOME");
    if (home == nullptr || *home == 0)
        return {};
    std::string pattern = std::string (home) + "/case-XXXXXX";
    std::vector<char> name (pattern.begin(), pattern.end());
    name.push_back (0);
    if (mkdtemp (name.data()) == nullptr)
        return {};
    std::string made (name.data());
    setenv ("HOME", made.c_str(), 1);
    return made;
}
} // namespace

int main (int argc, char** argv)
{
    // Before JUCE looks up the window manager's atoms (only when a display is there).
    testing_support::ensureWindowAtoms();
    testing_support::shareTheDisplay();
    ::testing::InitGoogleTest (&argc, argv);
    const bool listing = ::testing::GTEST_FLAG (list_tests);
    const auto processHome = listing ? std::string() : makeProcessHome();
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const int result = RUN_ALL_TESTS();
    if (! processHome.empty())
        juce::File (juce::String (processHome)).deleteRecursively();
    return result;
}
