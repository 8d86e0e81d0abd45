/*
 * Checks how loops are loaded from disk: which names count as audio, what tempo and beat count
 * follow from name and length, and what a loaded loop holds. The loading tests mostly write a file
 * into a temporary folder, load it, and look at the loop or at the null result and its error text.
 * Damaged WAVs are made by patching the bytes of one valid file at offsets found by chunkBody. The
 * codec tests compare the loaded audio with the clicks signal it was made from.
 */
#include "LoopFileWriting.h"
#include "engine/Loops.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace loop_files;

TEST (LoopFiles, AudioFilesAreKnownByExtensionInAnyCase)
{
    // The paths need not exist, as the answer comes from the name alone. Only the last extension
    // counts, so "x.wav.txt" is refused, and so is "wav", which has no extension.
    for (const char* name : { "Loop.WAV", "loop.Aiff", "a.aif", "b.flac", "c.OGG", "d.mp3", "e.wav" })
        EXPECT_TRUE (Loops::isAudioFile (juce::File ("/nowhere/" + juce::String (name)))) << name;
    // bwf is read when loaded directly but not offered; these formats are not read at all.
    for (const char* name : { "loop.bwf", "notes.txt", "a.m4a", "b.aac", "c.caf", "wav", "x.wav.txt" })
        EXPECT_FALSE (Loops::isAudioFile (juce::File ("/nowhere/" + juce::String (name)))) << name;
}

TEST (LoopFiles, TempoFromName)
{
    // A number joined to "bpm" beats other numbers: "90 then 130bpm" gives 130. A bare number has
    // to be plausible as a tempo: 50 is taken, 45 and 221 are not. A result of 0 means the name
    // gives no tempo.
    const std::pair<const char*, double> cases[] = {
        { "Break 120 BPM", 120.0 }, { "bpm95 groove", 95.0 }, { "Funk 96", 96.0 },     { "Kit A120", 0.0 },
        { "x120 loop", 120.0 },     { "Loop 2 140bpm", 140.0 }, { "Take 45", 0.0 },     { "92.5 bpm", 92.5 },
        { "Beat 50", 50.0 },        { "Beat 221", 0.0 },       { "Take 3 100 BPM", 100.0 }, { "90 then 130bpm", 130.0 },
        { "", 0.0 },                { "no digits", 0.0 },
    };
    for (const auto& [name, tempo] : cases)
        EXPECT_DOUBLE_EQ (Loops::tempoFromName (name), tempo) << name;
}

// With a named tempo the count is seconds * tempo / 60, so 10 s at 96 BPM is 16 beats. A tempo of
// 0 leaves the guess to the length: 2 s as four beats is 120 BPM, while 1 s is taken as two beats
// to stay at 120. Half a second named 60 BPM would be half a beat, so the guess gives one beat. A
// length of zero still gives 4.
TEST (LoopFiles, BeatsFromLengthAndTempo)
{
    struct Case
    {
        double seconds, tempo;
        int beats;
    };
    const Case cases[] = {
        { 10.0, 96.0, 16 }, // whole bars of four at the named tempo
        { 2.0, 0.0, 4 },    // 120 BPM
        { 4.0, 0.0, 8 },    // 120 BPM
        { 1.0, 0.0, 2 },    // four beats would make 240 BPM
        { 1.5, 120.0, 3 },  // three beats: not near a whole bar
        { 0.5, 60.0, 1 },   // half a beat at its tempo: the guess decides
        { 0.0, 120.0, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Loops::beatsFor (c.seconds, c.tempo), c.beats) << c.seconds << " s at " << c.tempo;
}

TEST (LoopFiles, LoadedFileCarriesItsNameBeatsAndAnalysis)
{
    testing_support::TempFolder temp ("loads");
    const auto funk = temp.file ("Funk 96bpm.wav");
    ASSERT_TRUE (writeClicks (funk, 10.0));
    // Preset so that the check below proves a successful load leaves the error text alone.
    juce::String error = "untouched";
    const auto loop = Loops::loadFile (funk, error);
    ASSERT_NE (loop, nullptr);
    EXPECT_EQ (error, "untouched");
    EXPECT_EQ (loop->name, "Funk 96bpm");
    EXPECT_EQ (loop->path, funk.getFullPathName());
    EXPECT_EQ (loop->category, "Your loop");
    // 10 s at the 96 BPM in the name is 10 * 96 / 60 = 16 beats.
    EXPECT_EQ (loop->beats, 16);
    EXPECT_EQ (loop->beatsOrig, 16);
    // The tempo in the name shows only in the beat count; this field stays 0.
    EXPECT_EQ (loop->tempo, 0.0);
    EXPECT_EQ (loop->starterIndex, -1);
    EXPECT_EQ (loop->audio.getNumSamples(), 480000);
    EXPECT_EQ (loop->peaks.size(), 8192u);
    ASSERT_FALSE (loop->hits.empty());
    // The first burst starts at sample 0, so the first hit must be there too.
    EXPECT_EQ (loop->hits.front(), 0);
    // One class for each hit, so both lists can be read with the same index.
    EXPECT_EQ (loop->hitClass.size(), loop->hits.size());
    ASSERT_NE (loop->full, nullptr);
    // The region's end is one past the last sample: 10 s * 48000 = 480000.
    EXPECT_EQ (loop->regionEnd, 480000);

    // The digits in these names are too low to be taken as a tempo, so the beats come from the
    // length alone, each pair working out at 120 BPM.
    const std::pair<double, int> guesses[] = { { 2.0, 4 }, { 4.0, 8 }, { 1.0, 2 } };
    for (const auto& [seconds, beats] : guesses)
    {
        const auto file = temp.file ("Plain " + juce::String (seconds) + "s.wav");
        ASSERT_TRUE (writeClicks (file, seconds));
        const auto guessed = Loops::loadFile (file, error);
        ASSERT_NE (guessed, nullptr) << error;
        EXPECT_EQ (guessed->beats, beats) << seconds;
    }
}

TEST (LoopFiles, CaptureFolderIsRecognisedByItsExactName)
{
    testing_support::TempFolder temp ("captured");
    const std::pair<const char*, const char*> cases[] = {
        { "VANTORIK Captures", "Captured" }, { "Captures", "Your loop" }, { "vantorik captures", "Your loop" }
    };
    // The category follows the name of the folder holding the file, in exact case. The half second
    // of clicks is there only to make a file long enough to load.
    for (const auto& [folder, category] : cases)
    {
        const auto file = temp.file (juce::String (folder) + "/take.wav");
        ASSERT_TRUE (writeClicks (file, 0.5));
        juce::String error;
        const auto loop = Loops::loadFile (file, error);
        ASSERT_NE (loop, nullptr) << error;
        EXPECT_EQ (loop->category, category) << folder;
    }
}

namespace
{
// A failed read leaves the block empty; chunkBody then finds nothing and returns 0.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    (void) file.loadFileAsData (block);
    return block;
}

// Writes the lowest byte first, as WAV headers need, whatever the host's byte order: 1000 (0x3E8)
// becomes E8 03 00 00. There is no bounds check, so offset + 4 must lie within the block.
void putInt (juce::MemoryBlock& block, size_t offset, std::uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        static_cast<std::uint8_t*> (block.getData())[offset + i] = (std::uint8_t) (value >> (8 * i));
}

// Same byte order as putInt: 4000 (0xFA0) becomes A0 0F.
void putShort (juce::MemoryBlock& block, size_t offset, std::uint16_t value)
{
    static_cast<std::uint8_t*> (block.getData())[offset] = (std::uint8_t) value;
    static_cast<std::uint8_t*> (block.getData())[offset + 1] = (std::uint8_t) (value >> 8);
}

// Where a chunk's body starts in a WAV file JUCE wrote (it may add chunks of
// its own before "data").
size_t chunkBody (const juce::MemoryBlock& wav, const char* name)
{
    const auto* bytes = static_cast<const char*> (wav.getData());
    // Starts after the 12 bytes of "RIFF", size and "WAVE". The bound leaves room for a name and
    // its size field, so an empty block is never read. The name must be four characters long, as
    // in "fmt " with its space.
    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
        if (std::memcmp (bytes + i, name, 4) == 0)
            return i + 8;
    // A real body starts at byte 20 or later, so 0 can stand for "not found".
    return 0;
}
} // namespace

// Each case writes one unusable file and expects a null loop plus an error naming that file.
// Several cases copy the bytes of a valid WAV and change one header field, so the changed field
// alone explains the refusal.
TEST (LoopFiles, BadFilesFailWithTheirOwnText)
{
    testing_support::TempFolder temp ("bad");
    const auto good = temp.file ("good.wav");
    ASSERT_TRUE (writeClicks (good, 0.5));
    const auto goodBytes = bytesOf (good);
    // The sample rate sits 4 bytes into the fmt chunk; the data chunk's size just before its body.
    const size_t rateOffset = chunkBody (goodBytes, "fmt ") + 4;
    const size_t dataBody = chunkBody (goodBytes, "data");
    // A chunk that is not found gives 0, which would make rateOffset 4. Stopping here keeps the
    // cases below from patching the wrong bytes.
    ASSERT_GT (rateOffset, 4u);
    ASSERT_GT (dataBody, 8u);

    struct Case
    {
        const char* name;
        // Writes the case's file at the given path. An ASSERT inside one of these ends only that
        // function, and the loop below still goes on to load the file.
        std::function<void (const juce::File&)> make;
        const char* error; // after the file name, or "Can't open" before it
    };
    // Cutting at 30 bytes ends the file before its data chunk. 0.05 s at 48 kHz is 2400 samples,
    // which is too short, while the 0.5 s of the good file is accepted. In the fmt chunk the
    // channel count sits two bytes before the sample rate, which is why "wide.wav" patches
    // rateOffset - 2 to claim 4000 channels.
    const Case cases[] = {
        { "truncated.wav", [&] (const juce::File& f) { writeBytes (f, juce::MemoryBlock (goodBytes.getData(), 30)); }, "Can't open" },
        { "garbage.wav",
          [] (const juce::File& f)
          {
              // The fixed seed makes the same noise in each run.
              juce::MemoryBlock junk (4096);
              juce::Random random (7);
              for (size_t i = 0; i < junk.getSize(); ++i)
                  junk[i] = (char) random.nextInt (256);
              writeBytes (f, junk);
          },
          "Can't open" },
        { "zero.wav", [] (const juce::File& f) { writeBytes (f, {}); }, "Can't open" },
        { "header.wav", [] (const juce::File& f) { ASSERT_TRUE (writeWav (f, 48000.0, 2, 0, [] (int, int) { return 0.0f; })); }, " is empty" },
        { "short.wav", [] (const juce::File& f) { ASSERT_TRUE (writeClicks (f, 0.05)); }, " is too short" },
        { "zeros.wav", [] (const juce::File& f) { ASSERT_TRUE (writeWav (f, 48000.0, 2, 48000, [] (int, int) { return 0.0f; })); }, " is silent" },
        { "notes.txt", [] (const juce::File& f) { (void) f.replaceWithText ("RIFF"); }, "Can't open" },
        // Sample rates only a broken header has: refused before anything is sized by them.
        { "slow.wav", [&] (const juce::File& f) { auto b = goodBytes; putInt (b, rateOffset, 1000); writeBytes (f, b); }, "Can't open" },
        { "fast.wav", [&] (const juce::File& f) { auto b = goodBytes; putInt (b, rateOffset, 3000000); writeBytes (f, b); }, "Can't open" },
        { "absurd.wav", [&] (const juce::File& f) { auto b = goodBytes; putInt (b, rateOffset, 0x7FFFFFFF); writeBytes (f, b); }, "Can't open" },
        // Frames wider than the WAV reader's scratch space would never be read.
        { "wide.wav", [&] (const juce::File& f) { auto b = goodBytes; putShort (b, rateOffset - 2, 4000); writeBytes (f, b); }, "Can't open" },
        // A data chunk that claims 4 GB over no data: 60 s are sized and read as silence.
        { "claims.wav",
          [&] (const juce::File& f)
          {
              // Keeps everything up to the data chunk's body and no sample after it. The size
              // field is the four bytes just before that body.
              juce::MemoryBlock b (goodBytes.getData(), dataBody);
              putInt (b, dataBody - 4, 0xFFFFFFF0u);
              writeBytes (f, b);
          },
          " is silent" },
    };

    for (const auto& c : cases)
    {
        const auto file = temp.file (c.name);
        c.make (file);
        // Preset so that a failure which sets no text is caught by the comparison below.
        juce::String error = "before";
        const auto loop = Loops::loadFile (file, error);
        EXPECT_EQ (loop, nullptr) << c.name;
        // The text has two forms: "Can't open zero.wav" puts the file name last, "short.wav is too
        // short" puts it first. Entries of the second form bring their own leading space.
        const juce::String expected = juce::String (c.error) == "Can't open" ? "Can't open " + file.getFileName()
                                                                               : file.getFileName() + c.error;
        EXPECT_EQ (error, expected) << c.name;
    }
}

// The header still claims 48000 frames after the cut, and the loop keeps that length instead of
// shrinking to the data.
TEST (LoopFiles, DataCutShortLoadsWhatIsThereAndSilenceAfter)
{
    testing_support::TempFolder temp ("cut");
    const auto file = temp.file ("cut.wav");
    ASSERT_TRUE (writeClicks (file, 1.0));
    auto bytes = bytesOf (file);
    // A 16-bit mono frame takes 2 bytes, so 24000 frames are 48000 bytes. The size fields in the
    // header are left as they were.
    bytes.setSize (chunkBody (bytes, "data") + 2 * 24000); // half of the one-second data chunk
    writeBytes (file, bytes);

    juce::String error;
    const auto loop = Loops::loadFile (file, error);
    ASSERT_NE (loop, nullptr) << error;
    ASSERT_EQ (loop->audio.getNumSamples(), 48000);
    EXPECT_GT (loop->audio.getMagnitude (0, 0, 24000), 0.1f);
    // Compared with exactly zero: the part without data must be cleared, not left holding whatever
    // was in the buffer.
    EXPECT_EQ (loop->audio.getMagnitude (0, 24000, 24000), 0.0f);
}

TEST (LoopFiles, ChannelsAndLengthLimits)
{
    testing_support::TempFolder temp ("shapes");
    juce::String error;

    const auto mono = temp.file ("mono.wav");
    ASSERT_TRUE (writeClicks (mono, 0.5, 44100.0, 1));
    const auto monoLoop = Loops::loadFile (mono, error);
    ASSERT_NE (monoLoop, nullptr) << error;
    EXPECT_EQ (monoLoop->audio.getNumChannels(), 1);
    // The file's own rate is kept; loading does not resample to 48 kHz.
    EXPECT_EQ (monoLoop->sampleRate, 44100.0);

    // Six channels of different levels: the loop keeps the first two as they are.
    const auto six = temp.file ("six.wav");
    // A square wave of 100 samples per cycle, at 0.1 on channel 0, 0.2 on channel 1 and so on.
    // Different levels make a mixdown or a swapped channel show up.
    const auto level = [] (int ch, int i) { return (float) (0.1 * (ch + 1)) * (i % 100 < 50 ? 1.0f : -1.0f); };
    ASSERT_TRUE (writeWav (six, 48000.0, 6, 24000, level));
    const auto sixLoop = Loops::loadFile (six, error);
    ASSERT_NE (sixLoop, nullptr) << error;
    // Samples 0, 60 and 23999 cover both signs: 60 % 100 and 23999 % 100 are 50 or more, so those
    // two are negative. The tolerance of 0.0001 leaves room for the 16-bit step of about 0.00003.
    ASSERT_EQ (sixLoop->audio.getNumChannels(), 2);
    for (int ch = 0; ch < 2; ++ch)
        for (int i : { 0, 60, 23999 })
            EXPECT_NEAR (sixLoop->audio.getSample (ch, i), level (ch, i), 1.0e-4) << ch << " " << i;

    // 90 s (kept small at 8 kHz): only the first 60 s are read.
    const auto longFile = temp.file ("long.wav");
    ASSERT_TRUE (writeClicks (longFile, 90.0, 8000.0, 1));
    const auto longLoop = Loops::loadFile (longFile, error);
    ASSERT_NE (longLoop, nullptr) << error;
    // The file holds 720000 frames and 480000 of them are loaded.
    EXPECT_EQ (longLoop->audio.getNumSamples(), 60 * 8000);
}

// Writes the same stereo clicks with each codec, then compares the loaded audio with the signal
// function itself instead of with a second decode.
TEST (LoopFiles, FlacAndOggVorbisRoundTrip)
{
    testing_support::TempFolder temp ("codecs");
    const double rate = 44100.0;
    const int samples = 22050;
    const Signal signal = [rate] (int ch, int i) { return clicks (ch, i, rate); };

    juce::FlacAudioFormat flacFormat;
    const auto flac = temp.file ("loop.flac");
    ASSERT_TRUE (writeWith (flacFormat, flac, rate, 2, samples, signal, 16));
    juce::String error;
    const auto fromFlac = Loops::loadFile (flac, error);
    ASSERT_NE (fromFlac, nullptr) << error;
    EXPECT_EQ (fromFlac->sampleRate, rate);
    ASSERT_EQ (fromFlac->audio.getNumSamples(), samples);
    ASSERT_EQ (fromFlac->audio.getNumChannels(), 2);
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            worst = std::max (worst, std::abs (fromFlac->audio.getSample (ch, i) - signal (ch, i)));
    EXPECT_LT (worst, 1.0f / 16384.0f); // lossless up to the 16-bit step

    // Vorbis is lossy: the length and the shape survive, not the exact samples.
    juce::OggVorbisAudioFormat oggFormat;
    const auto ogg = temp.file ("loop.ogg");
    // The last argument is an index into the format's list of quality options, not a bit rate.
    ASSERT_TRUE (writeWith (oggFormat, ogg, rate, 2, samples, signal, 16, 8));
    const auto fromOgg = Loops::loadFile (ogg, error);
    ASSERT_NE (fromOgg, nullptr) << error;
    EXPECT_EQ (fromOgg->sampleRate, rate);
    ASSERT_EQ (fromOgg->audio.getNumChannels(), 2);
    // The length may differ by up to 64 frames, so the loop below stops at the shorter of the two.
    EXPECT_NEAR (fromOgg->audio.getNumSamples(), samples, 64);
    double product = 0.0, energyA = 0.0, energyB = 0.0;
    for (int i = 0; i < std::min (samples, fromOgg->audio.getNumSamples()); ++i)
    {
        const double a = fromOgg->audio.getSample (0, i), b = signal (0, i);
        product += a * b;
        energyA += a * a;
        energyB += b * b;
    }
    // This is the normalised correlation: 1 for the same shape at whatever level, and lower when
    // the audio is shifted. The 220 Hz tone has about 200 samples per cycle here, so a shift of
    // 100 would turn the product negative.
    EXPECT_GT (product / std::sqrt (energyA * energyB), 0.95);
}

TEST (LoopFiles, Mp3LoadsAtItsLengthFromItsFirstSample)
{
    // One second of clicks, encoded by LAME (see tests/data/mp3/README.md):
    // MPEG-1 joint stereo and MPEG-2 mono.
    struct Case
    {
        const char* name;
        double rate;
        int channels;
    };
    const Case cases[] = { { "clicks-44k-stereo.mp3", 44100.0, 2 }, { "clicks-22k-mono.mp3", 22050.0, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // These files are read from the source tree, so that tree has to be present when the test
        // runs.
        const auto file = juce::File (VANTORIK_SOURCE_DIR).getChildFile ("tests/data/mp3").getChildFile (c.name);
        juce::String error;
        const auto loop = Loops::loadFile (file, error);
        ASSERT_NE (loop, nullptr) << error;
        EXPECT_EQ (loop->sampleRate, c.rate);
        ASSERT_EQ (loop->audio.getNumChannels(), c.channels);
        // The encoder's delay and padding are trimmed: the hits sit where
        // they were played, not a frame and a half later.
        EXPECT_EQ (loop->audio.getNumSamples(), (int) c.rate);
        // Each channel is compared with its own signal, 220 Hz on the first and 330 Hz on the
        // second, so swapped channels would fail. As in the Vorbis test, the correlation allows
        // for lossy coding but not for a shift in time.
        for (int ch = 0; ch < c.channels; ++ch)
        {
            double product = 0.0, energyA = 0.0, energyB = 0.0;
            for (int i = 0; i < loop->audio.getNumSamples(); ++i)
            {
                const double a = loop->audio.getSample (ch, i), b = clicks (ch, i, c.rate);
                product += a * b;
                energyA += a * a;
                energyB += b * b;
            }
            EXPECT_GT (product / std::sqrt (energyA * energyB), 0.95) << "channel " << ch;
        }
        // One second holds bursts at 0, 0.25, 0.5 and 0.75 s.
        EXPECT_EQ (loop->hits.size(), 4u);
    }
}
