/*
 * Round-trips a small stereo clip through a WAV file and checks the raw bytes, so the header
 * offsets and the 16-bit sample scaling are pinned without help from a WAV reader. The bytes read
 * after the first write are kept and compared again at the end, which is how the test shows that
 * two refused writes leave the finished file alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;

std::vector<unsigned char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
    // WAV integers are little-endian: bytes 0x22 0x56 0 0 give 0x5622, or 22050. The top byte is
    // cast first because a promoted int could overflow when shifted by 24.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(AudioClip, WavFileHoldsTheSamples) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("marrow_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    AudioClip clip;
    clip.name = "probe";
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};  // out-of-range values are clipped
    EXPECT_EQ(clip.frames(), 3u);
    EXPECT_FLOAT_EQ(clip.length(), 3.0f / 22050.0f);

    const auto path = dir / "probe.wav";
    engine::WriteWav(path.string(), clip);
    const auto bytes = ReadAll(path);
    // Fatal on a mismatch, since the lines below index straight into the bytes; six samples of two
    // bytes follow the 44-byte header.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[22], 2);                 // channels
    EXPECT_EQ(U32(bytes, 24), 22050u);       // sample rate
    EXPECT_EQ(U32(bytes, 28), 22050u * 4u);  // bytes per second
    EXPECT_EQ(U32(bytes, 40), 12u);
    auto sample = [&](std::size_t i) {
        return static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8));
    };
    // Full scale is 32767 on both sides, so -1 becomes -32767, and 0.5 gives 16383.5, which rounds
    // to 16384.
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(sample(i), expected[i]) << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "probe.wav.part"));

    // Bad clips and unwritable places are errors, and the earlier file is left alone.
    AudioClip odd = clip;
    odd.samples.push_back(0.0f);
    EXPECT_THROW(engine::WriteWav(path.string(), odd), std::invalid_argument);
    try {
        engine::WriteWav((dir / "missing" / "x.wav").string(), clip);
        FAIL() << "write into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("x.wav"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(path), bytes);
    std::filesystem::remove_all(dir);
}

}  // namespace
