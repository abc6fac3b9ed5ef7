/*
 * Reads and writes RIFF/WAVE, assembling every field byte by byte in little-endian order whatever
 * the host's byte order. The writer emits one layout: 32-bit float with fmt, fact and data chunks.
 * The reader loads the whole file, walks its chunks keeping the last fmt and data it sees, then
 * decodes 8 to 32-bit PCM or 32/64-bit float into floats. A file cut short inside its data is
 * still read. WavDataLength reports both the frames the data chunk declares and those actually
 * present, and only the present frames are decoded.
 */
#include "WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;

// The low byte comes first; the casts keep the low 8 bits of each shift.
void putU16 (std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back (static_cast<unsigned char> (v));
    out.push_back (static_cast<unsigned char> (v >> 8));
}

void putU32 (std::vector<unsigned char>& out, std::uint32_t v)
{
    putU16 (out, v & 0xffff);
    putU16 (out, v >> 16);
}

void putTag (std::vector<unsigned char>& out, const char* tag) { out.insert (out.end(), tag, tag + 4); }

std::uint32_t getU16 (const unsigned char* p) { return static_cast<std::uint32_t> (p[0] | (p[1] << 8)); }
std::uint32_t getU32 (const unsigned char* p) { return getU16 (p) | (getU16 (p + 2) << 16); }

// One sample of the data chunk as a float; bytesPerSample and the format were validated by the caller.
float decodeSample (const unsigned char* p, std::uint16_t format, int bytesPerSample)
{
    if (format == formatFloat)
    {
        if (bytesPerSample == 4)
        {
            float v;
            const std::uint32_t bits = getU32 (p);
            std::memcpy (&v, &bits, 4);
            return v;
        }
        // The 64-bit float is assembled from two little-endian halves, then narrowed to float.
        const std::uint64_t bits = getU32 (p) | (static_cast<std::uint64_t> (getU32 (p + 4)) << 32);
        double v;
        std::memcpy (&v, &bits, 8);
        return static_cast<float> (v);
    }
    if (bytesPerSample == 1)
        return (static_cast<int> (p[0]) - 128) / 128.0f;
    std::uint32_t raw = 0;
    for (int b = 0; b < bytesPerSample; ++b)
        raw |= static_cast<std::uint32_t> (p[b]) << (8 * b);
    // Left-aligning puts every width on a 32-bit scale. For example, 16-bit 0x8000 becomes
    // 0x80000000, which is -2^31 and decodes to -1.0.
    raw <<= 8 * (4 - bytesPerSample); // sign bit to bit 31
    std::int32_t value;
    std::memcpy (&value, &raw, 4);
    // Dividing by 2^31 maps every integer width onto [-1, 1).
    return static_cast<float> (static_cast<double> (value) / 2147483648.0);
}

// Reads to the end, so that a pipe serves as well as a file. False with the system's reason.
bool readWholeFile (const std::string& path, std::vector<unsigned char>& bytes, std::string& error)
{
    std::FILE* file = std::fopen (path.c_str(), "rb");
    if (file == nullptr)
    {
        error = "cannot open " + path + ": " + std::strerror (errno);
        return false;
    }
    bytes.clear();
    // Reads in 64 KiB pieces until fread returns 0 at the end or on an error.
    unsigned char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread (buffer, 1, sizeof (buffer), file)) > 0)
        bytes.insert (bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror (file) != 0;
    // errno is saved before fclose, which may overwrite it.
    const int reason = errno;
    std::fclose (file);
    if (failed)
        error = "cannot read " + path + ": " + std::strerror (reason);
    return ! failed;
}
}

bool writeWavFloat32 (const std::string& path, const AudioSignal& signal)
{
    const auto channels = static_cast<std::uint32_t> (signal.channelCount());
    const auto frames = static_cast<std::uint32_t> (signal.length());
    const std::uint32_t dataBytes = frames * channels * 4;
    std::vector<unsigned char> header;
    putTag (header, "RIFF");
    // The RIFF size counts everything after its own 8 bytes. For 1000 stereo frames, 4 + 26 + 12 +
    // 8008 = 8050.
    putU32 (header, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    putTag (header, "WAVE");
    putTag (header, "fmt ");
    // 18 rather than 16, because the fmt chunk includes the zero extension size written below.
    putU32 (header, 18);
    putU16 (header, formatFloat);
    putU16 (header, channels);
    putU32 (header, static_cast<std::uint32_t> (signal.sampleRate));
    // Byte rate, then block align: bytes per frame, 4 per channel.
    putU32 (header, static_cast<std::uint32_t> (signal.sampleRate) * channels * 4);
    putU16 (header, channels * 4);
    putU16 (header, 32);
    putU16 (header, 0); // no extension
    putTag (header, "fact"); // required for non-PCM formats
    putU32 (header, 4);
    putU32 (header, frames);
    putTag (header, "data");
    putU32 (header, dataBytes);

    std::vector<unsigned char> data (dataBytes);
    unsigned char* p = data.data();
    // Frames are interleaved channel by channel; each float's bit pattern is written low byte
    // first.
    for (std::uint32_t i = 0; i < frames; ++i)
        for (std::uint32_t c = 0; c < channels; ++c, p += 4)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &signal.channels[c][i], 4);
            for (int b = 0; b < 4; ++b)
                p[b] = static_cast<unsigned char> (bits >> (8 * b));
        }

    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (header.data()), static_cast<std::streamsize> (header.size()));
    file.write (reinterpret_cast<const char*> (data.data()), static_cast<std::streamsize> (data.size()));
    // The stream's state after both writes, so a failed open or a failed write returns false.
    return static_cast<bool> (file);
}

bool readWav (const std::string& path, AudioSignal& signal, std::string& error, WavDataLength& dataLength)
{
    std::vector<unsigned char> bytes;
    if (! readWholeFile (path, bytes, error))
        return false;
    // 12 bytes is the smallest possible header: the RIFF tag, its size and the WAVE tag.
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + " is not a RIFF/WAVE file";
        return false;
    }
    // The RIFF size is not consulted: chunks are walked to the end of the file, and only the data
    // chunk's own size says how much audio there should be.
    std::uint16_t format = 0;
    std::uint32_t channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    std::size_t declaredDataBytes = 0, heldDataBytes = 0;
    bool endsInsideAChunk = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size())
    {
        const unsigned char* chunk = bytes.data() + pos;
        const std::size_t size = getU32 (chunk + 4);
        const std::size_t rest = bytes.size() - pos - 8;
        const std::size_t available = std::min (size, rest);
        // Overwritten each round, so after the loop it tells whether the last chunk ran past the
        // end of the file.
        endsInsideAChunk = size > rest;
        // A fmt chunk holding fewer than its 16 basic bytes is skipped, so earlier values stand.
        if (std::memcmp (chunk, "fmt ", 4) == 0 && available >= 16)
        {
            format = static_cast<std::uint16_t> (getU16 (chunk + 8));
            channels = getU16 (chunk + 10);
            rate = getU32 (chunk + 12);
            bits = getU16 (chunk + 22);
            // The sub-format code replaces the extensible tag, so extensible PCM and float files
            // decode like plain ones.
            if (format == formatExtensible && available >= 40)
                format = static_cast<std::uint16_t> (getU16 (chunk + 32)); // first two bytes of the sub-format GUID
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            data = chunk + 8;
            if (size == 0 || size == 0xffffffff) // left unfinished by a streaming writer: the data runs to the end
            {
                // The walk stops here, because that size cannot locate a following chunk.
                declaredDataBytes = heldDataBytes = rest;
                break;
            }
            declaredDataBytes = size;
            // Declared and held sizes differ only when the file ends inside the data chunk.
            heldDataBytes = available;
        }
        // Chunks are padded to an even length, so an odd size skips a pad byte: size 7 advances
        // pos by 16.
        pos += 8 + size + (size & 1);
    }
    // Without a data chunk, a file that ends mid-chunk or with stray trailing bytes is reported as
    // cut off. One that ends cleanly falls through to the unsupported-format error.
    if (data == nullptr && (endsInsideAChunk || pos < bytes.size()))
    {
        error = path + " is cut off before its audio data";
        return false;
    }
    const int bytesPerSample = static_cast<int> (bits / 8);
    // PCM must be 8, 16, 24 or 32 bits; float must be 32 or 64.
    const bool pcmOk = format == formatPcm && bits % 8 == 0 && bytesPerSample >= 1 && bytesPerSample <= 4;
    const bool floatOk = format == formatFloat && (bits == 32 || bits == 64);
    if (data == nullptr || channels == 0 || rate == 0 || ! (pcmOk || floatOk))
    {
        error = "unsupported WAV format in " + path;
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t> (bytesPerSample) * channels;
    // Integer division drops a trailing partial frame.
    dataLength.declaredFrames = declaredDataBytes / frameBytes;
    dataLength.heldFrames = heldDataBytes / frameBytes;
    const std::size_t frames = dataLength.heldFrames;
    signal = makeSilence (static_cast<int> (channels), frames, static_cast<int> (rate));
    for (std::size_t i = 0; i < frames; ++i)
        for (std::uint32_t c = 0; c < channels; ++c)
            signal.channels[c][i] = decodeSample (data + i * frameBytes + c * static_cast<std::size_t> (bytesPerSample), format, bytesPerSample);
    return true;
}

bool readWav (const std::string& path, AudioSignal& signal, std::string& error)
{
    // For callers that need only the samples; the lengths are discarded.
    WavDataLength ignored;
    return readWav (path, signal, error, ignored);
}
