#include "engine/LoopStream.h"

#include "engine/RegularFile.h"

namespace
{
std::uint32_t littleEndian32 (const std::uint8_t* p)
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}

// What the start of a WAV file tells before JUCE reads it.
struct WavHeader
{
    bool refuse = false;          // JUCE would do undefined things with it
    juce::int64 signedMaskAt = -1; // where an extensible mask with its top bit set sits
};

// JUCE 7 numbers the speakers of an extensible header without a mask bit
// from discreteChannel0 (64) up, past the last value of its channel enum
// for more than 63 of them; no loop has that many channels.
constexpr int mostExtensibleChannels = 63;

// Walks at most a few chunks at the start of the file to the format chunk.
WavHeader readWavHeader (juce::InputStream& in)
{
    WavHeader result;
    std::uint8_t head[12];
    if (in.read (head, 12) != 12 || (std::memcmp (head, "RIFF", 4) != 0 && std::memcmp (head, "RF64", 4) != 0)
        || std::memcmp (head + 8, "WAVE", 4) != 0)
        return result;

    for (int chunk = 0; chunk < 64; ++chunk)
    {
        std::uint8_t header[8];
        const auto start = in.getPosition();
        if (in.read (header, 8) != 8)
            return result;
        const auto size = (juce::int64) littleEndian32 (header + 4);
        if (std::memcmp (header, "fmt ", 4) == 0)
        {
            std::uint8_t fmt[24];
            if (size < 24 || in.read (fmt, 24) != 24)
                return result;
            const auto tag = (int) fmt[0] | ((int) fmt[1] << 8);
            const auto channels = (int) fmt[2] | ((int) fmt[3] << 8);
            if (tag != 0xFFFE)
                return result;
            result.refuse = channels > mostExtensibleChannels;
            if ((littleEndian32 (fmt + 20) & 0x80000000u) != 0)
                result.signedMaskAt = start + 8 + 20;
            return result;
        }
        if (! in.setPosition (start + 8 + size + (size & 1)))
            return result;
    }
    return result;
}

// A file stream that reads four bytes at one place as zero.
class MaskClearingStream final : public juce::InputStream
{
public:
    MaskClearingStream (std::unique_ptr<juce::FileInputStream> source, juce::int64 maskAt)
        : in (std::move (source)), mask (maskAt)
    {
    }

    juce::int64 getTotalLength() override { return in->getTotalLength(); }
    bool isExhausted() override { return in->isExhausted(); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition (juce::int64 position) override { return in->setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        const auto from = in->getPosition();
        const auto got = in->read (destination, maxBytes);
        auto* bytes = static_cast<std::uint8_t*> (destination);
        for (juce::int64 at = juce::jmax (from, mask); at < juce::jmin (from + got, mask + 4); ++at)
            bytes[at - from] = 0;
        return got;
    }

private:
    std::unique_ptr<juce::FileInputStream> in;
    juce::int64 mask;
};
} // namespace

std::unique_ptr<juce::InputStream> openLoopStream (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        return {};
    const auto header = file.hasFileExtension ("wav") ? readWavHeader (*stream) : WavHeader();
    if (header.refuse || ! stream->setPosition (0))
        return {};
    if (header.signedMaskAt < 0)
        return stream;
    return std::make_unique<MaskClearingStream> (std::move (stream), header.signedMaskAt);
}
