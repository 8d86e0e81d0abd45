#pragma once

#include "tests/editor/EditorRig.h"

#include "engine/Log.h"
#include "services/ServiceThreads.h"
#include "services/Update.h"
#include "support/TempHome.h"
#include "tests/services/MessagePump.h"

#include <gtest/gtest.h>

namespace editor_test
{
// A window over a processor that logs into a file of the test's own, with the
// update check reading a feed file of the test (feed.json, absent until the
// test writes it) and keeping its cache beside it.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::fileForTests = temp.file ("test.log");
        Update::folderForTests = temp.folder();
        feed = temp.file ("feed.json");
        Update::urlForTests = "file://" + feed.getFullPathName();
    }

    void TearDown() override
    {
        rig.close();
        EXPECT_TRUE (ServiceThreads::waitUntilIdle (10000));
        testing_support::pumpPending();
        Update::folderForTests = juce::File();
        Update::urlForTests = {};
        Log::fileForTests = juce::File();
    }

    VantorikProcessor& proc() { return *rig.processor; }
    void set (const char* id, float plain) { rig.processor->setPlain (id, plain); }
    juce::String log() const { return Log::fileForTests.loadFileAsString(); }

    testing_support::TempFolder temp { "window" };
    juce::File feed;
    EditorRig rig;
};
} // namespace editor_test
