/*
 * Measures clips of interleaved float samples and saves them as 16-bit PCM WAV files. WriteWav
 * validates the clip, builds the complete file in memory through the little-endian Put helpers,
 * writes it to a temporary file beside the target and renames that into place. Bad input throws
 * std::invalid_argument before the disk is touched; a failed write or rename throws
 * std::runtime_error.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace engine {

// Integer division leaves out an incomplete last frame: 7 stereo samples count as 3 frames.
std::size_t AudioClip::frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

float AudioClip::length() const {
    if (sampleRate <= 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(frames()) / static_cast<double>(sampleRate));
}

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void PutU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void PutU32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

// The array has five chars because of the terminator, which is not copied.
void PutTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

void WriteWav(const std::string& path, const AudioClip& clip) {
    if (clip.channels < 1 || clip.channels > 8 || clip.sampleRate <= 0 ||
        clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) {
        throw std::invalid_argument("cannot write clip \"" + clip.name +
                                    "\" as WAV: bad channel count, sample rate or sample count");
    }
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(clip.samples.size()) * 2u;
    // The RIFF size field is 32 bits wide and counts 36 header bytes besides the samples.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36u) {
        throw std::invalid_argument("cannot write clip \"" + clip.name + "\" as WAV: too long");
    }
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);

    std::vector<char> out;
    out.reserve(44 + static_cast<std::size_t>(dataBytes));
    PutTag(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(36u + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2u);
    PutU16(out, static_cast<std::uint16_t>(channels * 2u));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(dataBytes));
    for (float s : clip.samples) {
        // NaN and infinities become silence, as lround has no usable result for them.
        const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // 0.5 gives 16383.5, rounded to 16384; -1 gives -32767.
        const auto q = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(q));
    }

    const std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Flushing first brings buffered write errors into the check below; a failed open is
        // caught there too.
        file.flush();
        if (!file) {
            file.close();
            std::remove(temp.c_str());
            throw std::runtime_error("cannot write WAV file " + path);
        }
    }
    std::error_code ec;
    // The stream is closed by now, and an existing file at path stays untouched until this step.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write WAV file " + path + ": " + ec.message());
    }
}

}  // namespace engine
