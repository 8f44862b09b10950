/*
 * Checks the synthesiser on one short clip, then the shipped sound files against freshly made
 * ones. The first two tests build that clip through Blip and look at its WAV header, repeatability
 * and level. The last runs the VIMO_MAKE_SOUNDS program into a temporary folder and compares the
 * results byte by byte with the assets.
 */
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vimo {
namespace {

// Little-endian, as WAV stores its numbers. The top byte is widened first because shifting it as
// an int could reach the sign bit. The caller keeps at + 3 inside b.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

SoundBuffer Blip() {
    SoundBuffer s(22050, 0.1f);
    s.Tone({.from = 880, .to = 1320, .length = 0.08f, .gain = 0.5f});
    s.Noise({.length = 0.02f, .gain = 0.3f});
    s.Normalize(0.8f);
    return s;
}

TEST(SoundSynth, WavHeaderDescribesMono16BitPcm) {
    auto wav = EncodeWav(Blip());
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav[20], 1);  // PCM
    EXPECT_EQ(wav[22], 1);  // mono
    EXPECT_EQ(Read32(wav, 24), 22050u);
    EXPECT_EQ(wav[34], 16);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    // 0.1 s at 22050 Hz is 2205 samples of two bytes, 4410 in all.
    EXPECT_EQ(Read32(wav, 40), 2205u * 2);
}

TEST(SoundSynth, SameRecipeSameBytesPeakAsAskedSilentEnd) {
    EXPECT_EQ(EncodeWav(Blip()), EncodeWav(Blip()));
    auto samples = Blip().Samples();
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak, 0.8 * 32767, 2);
    EXPECT_EQ(samples.back(), 0);  // no click when the clip ends
}

// A file that cannot be opened reads as empty, so a missing clip shows up as a mismatch.
std::vector<char> Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SoundSynth, ShippedClipsMatchTheirRecipes) {
    const char* env = std::getenv("VIMO_ASSETS");
    std::filesystem::path shipped = std::filesystem::path(env ? env : VIMO_SOURCE_ASSETS_DIR) / "Sounds";
    std::filesystem::path fresh =
        std::filesystem::temp_directory_path() / ("vimo_make_sounds_" + std::to_string(getpid()));
    std::filesystem::remove_all(fresh);
    std::string command = std::string("\"") + VIMO_MAKE_SOUNDS + "\" \"" + fresh.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fresh)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        EXPECT_EQ(Bytes(entry.path()), Bytes(shipped / entry.path().filename())) << "run vimo_make_sounds";
    }
    // An empty folder would pass the loop without one comparison.
    EXPECT_GE(count, 18);
    std::filesystem::remove_all(fresh);
}

}  // namespace
}  // namespace vimo
