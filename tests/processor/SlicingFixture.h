#pragma once

#include "engine/LoopData.h"
#include "engine/StarterLoops.h"
#include "processor/WavWriter.h"
#include "tests/processor/ProcessorFixture.h"

#include <memory>
#include <vector>

// Loops built by hand (their hits and classes set directly, so a test decides
// what the slicing sees) and small sound files, for the slicing, editing and
// loop-source tests. Starters come from an empty folder: the six kits.
class SlicingTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        (void) starters.folder().createDirectory();
        StarterLoops::folderForTests = starters.folder();
        VantorikProcessor::captureFolderForTests = temp.file ("captures");
    }
    void TearDown() override
    {
        StarterLoops::folderForTests = juce::File();
        VantorikProcessor::captureFolderForTests = juce::File();
        ProcessorTest::TearDown();
    }

    // A mono loop of `samples` samples counted as `beats` beats; its stored
    // hits are `hits` (the first is the loop start), classed `classes`.
    static std::shared_ptr<LoopData> makeLoop (int samples, int beats, double rate = 48000.0,
                                               std::vector<int> hits = { 0 }, std::vector<Bone> classes = {})
    {
        auto loop = std::make_shared<LoopData>();
        loop->name = "Test loop";
        loop->category = "Your loop";
        loop->sampleRate = rate;
        loop->audio.setSize (1, samples);
        loop->audio.clear();
        loop->beats = loop->beatsOrig = beats;
        if (classes.size() != hits.size())
            classes.assign (hits.size(), Bone::kick);
        loop->hits = std::move (hits);
        loop->hitClass = std::move (classes);
        loop->keepAsFull();
        return loop;
    }

    // A sound file that loads: clicks on every beat of a `seconds` long take.
    juce::File writeLoopFile (const juce::File& file, double seconds = 1.0, double rate = 8000.0) const
    {
        juce::AudioBuffer<float> buffer (1, (int) (seconds * rate));
        buffer.clear();
        for (int i = 0; i < buffer.getNumSamples(); i += (int) (rate / 4))
            for (int k = 0; k < 40 && i + k < buffer.getNumSamples(); ++k)
                buffer.setSample (0, i + k, 0.8f * (1.0f - (float) k / 40.0f));
        (void) file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writeWav (file, buffer, rate));
        return file;
    }

    static void setCut (VantorikProcessor& p, int index) { p.setPlain ("cut", (float) index); }


    // The log's lines without their time stamps.
    juce::StringArray logTexts() const
    {
        juce::StringArray texts;
        for (const auto& line : logLines())
            texts.add (line.fromFirstOccurrenceOf ("  ", false, false));
        return texts;
    }

    testing_support::TempFolder starters { "starters" };
};
