#include "support/WindowAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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
} // namespace

int main (int argc, char** argv)
{
    // Before JUCE looks up the window manager's atoms (only when a display is there).
    testing_support::ensureWindowAtoms();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
