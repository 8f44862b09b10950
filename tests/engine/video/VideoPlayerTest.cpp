// Video playback against real files made with the ffmpeg command line: a second of red, then a
// second of blue, at 10 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/ui/RawImage.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/engine/backend/OffscreenFrame.h"
#include "tests/support/TestVideo.h"
#include "tests/support/World.h"

using namespace vimo;
using namespace vimo::testing;

namespace {

namespace fs = std::filesystem;

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
constexpr int kTolerance = 24;  // a colour through 4:2:0 and back

Rgba At(const uint8_t* rgba, int width, int x, int y) {
    const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The colour a frame at `seconds` shows: red for the first second of every two.
Rgba Expected(double seconds) { return std::fmod(seconds + 1e-6, 2.0) < 1.0 ? kRed : kBlue; }

class VideoTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path clip;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("vimo-video-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        auto made = MakeColourVideo(dir / "clip.mp4");
        if (!made) GTEST_SKIP() << kNoFfmpeg;
        clip = *made;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    // Steps the world until the player is prepared (or failed), at most two seconds of frames.
    static void StepUntilPrepared(World& world, VideoPlayer& p) {
        for (int i = 0; i < 600 && !p.isPrepared() && !p.failed(); ++i) {
            world.Frames(1);
            if (!p.isPrepared()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(VideoTest, DecoderGivesEachFrameItsColourAndTimeAcrossLoops) {
    std::string error;
    auto video = VideoDecoder::Open(clip, 32, 24, error);
    ASSERT_TRUE(video) << error;
    EXPECT_DOUBLE_EQ(video->frameRate(), 10);
    std::vector<uint8_t> rgba(32 * 24 * 4);
    for (int k = 0; k < 45; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        double t = -1;
        ASSERT_TRUE(video->Next(rgba.data(), t)) << video->error();
        EXPECT_NEAR(t, k * 0.1, 1e-6);
        for (auto [x, y] : {std::pair{0, 0}, {16, 12}, {31, 23}})
            EXPECT_TRUE(At(rgba.data(), 32, x, y).Near(Expected(t), kTolerance)) << At(rgba.data(), 32, x, y);
    }
}

// MP4 is read from its header alone, without probing; every other container the probe knows must
// still open and play, and so must H.264, the promotion videos' usual codec, whose set-up an MP4
// header carries.
TEST_F(VideoTest, VideosOfOtherContainersAndCodecsDecode) {
    struct Case {
        const char* name;
        const char* codec;
    };
    for (const Case& c :
         {Case{"clip.mkv", "mpeg4"}, Case{"clip.avi", "mpeg4"}, Case{"h264.mp4", "libx264"}}) {
        SCOPED_TRACE(c.name);
        auto file = MakeColourVideo(dir / c.name, {.codec = c.codec});
        if (!file && std::string(c.codec) == "libx264")
            GTEST_SKIP() << "the ffmpeg command line has no H.264 encoder";
        ASSERT_TRUE(file);
        std::string error;
        auto video = VideoDecoder::Open(*file, 32, 24, error);
        ASSERT_TRUE(video) << error;
        EXPECT_DOUBLE_EQ(video->frameRate(), 10);
        std::vector<uint8_t> rgba(32 * 24 * 4);
        for (int k = 0; k < 25; ++k) {
            double t = -1;
            ASSERT_TRUE(video->Next(rgba.data(), t)) << video->error();
            EXPECT_NEAR(t, k * 0.1, 1e-6);
            EXPECT_TRUE(At(rgba.data(), 32, 16, 12).Near(Expected(t), kTolerance)) << "frame " << k;
        }
    }
}

TEST_F(VideoTest, FilesThatAreNotVideosFailWithAReason) {
    std::string mp4 = [&] {
        std::ifstream in(clip, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Case {
        const char* what;
        fs::path file;
    };
    const Case cases[] = {
        {"missing", dir / "missing.mp4"},
        {"empty", Write("empty.mp4", "")},
        {"text", Write("text.mp4", "2\nGame\ncom.example\nclip.mp4\n")},
        {"garbage", Write("garbage.mp4", std::string(4096, '\x5a'))},
        {"first half", Write("half.mp4", mp4.substr(0, mp4.size() / 8))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(VideoDecoder::Probe(c.file, error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_TRUE(VideoDecoder::Probe(clip, error)) << error;
}

TEST_F(VideoTest, PlayerShowsTheFrameDueOnTheRuntimeClockAndLoops) {
    World world;
    auto* p = world.runtime.CreateNode("Video")->AddComponent<VideoPlayer>();
    p->url = clip;
    p->width = 32;
    p->height = 24;
    p->advanceUndrawn = true;
    p->Prepare();
    StepUntilPrepared(world, *p);
    ASSERT_TRUE(p->isPrepared());
    EXPECT_DOUBLE_EQ(p->frameTime(), 0);
    p->Play();
    for (double checkpoint : {0.05, 0.5, 0.95, 1.0, 1.55, 2.0, 2.45, 3.5, 4.05}) {
        while (p->time() < checkpoint - 1e-9) world.Frames(1);
        SCOPED_TRACE("at " + std::to_string(p->time()) + " s");
        // The frame shown is the last one whose time has come.
        EXPECT_NEAR(p->frameTime(), std::floor(p->time() * 10 + 1e-6) / 10, 1e-6);
        const ExternalPicture& pic = p->texture();
        ASSERT_TRUE(pic.pixels());
        ASSERT_EQ(pic.width(), 32);
        EXPECT_TRUE(At(pic.pixels(), 32, 16, 12).Near(Expected(p->frameTime()), kTolerance));
    }
}

TEST_F(VideoTest, TimeStandsStillWhileTheAppOrThePlayerIsPaused) {
    World world;
    auto* p = world.runtime.CreateNode("Video")->AddComponent<VideoPlayer>();
    p->url = clip;
    p->width = p->height = 16;
    p->advanceUndrawn = true;
    p->Prepare();
    StepUntilPrepared(world, *p);
    p->Play();
    world.Step(0.5f);
    const double t = p->time();
    const uint64_t version = p->texture().version();
    world.Pause();
    world.Step(2);
    EXPECT_DOUBLE_EQ(p->time(), t);
    world.Resume();
    p->Pause();
    world.Step(1);
    EXPECT_DOUBLE_EQ(p->time(), t);
    EXPECT_EQ(p->texture().version(), version);
    p->Play();
    world.Step(0.6f);
    EXPECT_TRUE(At(p->texture().pixels(), 16, 8, 8).Near(kBlue, kTolerance));
}

TEST_F(VideoTest, UndrawnPlayerDecodesOnlyTheFramesItHoldsAhead) {
    World world;  // no renderer, as in the headless mode
    auto* p = world.runtime.CreateNode("Video")->AddComponent<VideoPlayer>();
    p->url = clip;
    p->width = p->height = 16;
    p->Prepare();
    StepUntilPrepared(world, *p);
    p->Play();
    world.Step(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker fills what it may
    EXPECT_DOUBLE_EQ(p->time(), 0);
    EXPECT_EQ(p->framesShown(), 1);
    EXPECT_LE(p->framesDecoded(), VideoPlayer::kRingSize);
}

TEST_F(VideoTest, FileThatWillNotDecodeIsLoggedOnceAndShowsNothing) {
    World world;
    auto* p = world.runtime.CreateNode("Video")->AddComponent<VideoPlayer>();
    p->url = Write("broken.mp4", std::string(20000, '\x01'));
    p->width = p->height = 16;
    p->Prepare();
    StepUntilPrepared(world, *p);
    world.Step(1);
    p->Prepare();  // asked again by a caller that looks every 0.1 s
    StepUntilPrepared(world, *p);
    world.Step(1);
    EXPECT_TRUE(p->failed());
    EXPECT_FALSE(p->isPrepared());
    EXPECT_EQ(p->texture().pixels(), nullptr);
    EXPECT_EQ(world.log.Count("VideoPlayer: cannot play"), 2) << world.log.Dump();
}

TEST_F(VideoTest, OffscreenDrawsTheVideoAndRedrawsOnlyItsRectAtItsFrameRate) {
    OffscreenFrame f(216, 384);  // a fifth of the reference canvas
    Node* n = f.Add("Video", {100, 200}, {400, 300});
    auto* raw = n->AddComponent<RawImage>();
    auto* p = n->AddComponent<VideoPlayer>();
    p->url = clip;
    p->width = 80;  // the rect's size in pixels
    p->height = 60;
    p->Prepare();
    StepUntilPrepared(f.world, *p);
    ASSERT_TRUE(p->isPrepared());
    raw->texture = &p->texture();
    p->Play();
    f.Shot();
    // The centre of the rect: 108 + 20, 192 + 40 in pixels, y up.
    const int cx = 128, cy = 232;
    int redraws = 0;
    long long most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        auto shot = f.Shot();
        const auto& s = f.renderer->stats();
        if (s.regions > 0) {
            ++redraws;
            most = std::max(most, s.pixels);
        }
        EXPECT_TRUE(PixelAt(shot.get(), cx, cy).Near(Expected(p->frameTime()), kTolerance))
            << "frame " << frame << ": " << PixelAt(shot.get(), cx, cy);
    }
    // One second of a 10 frames-per-second video: ten new pictures, each only over the video.
    EXPECT_NEAR(redraws, 10, 1);
    EXPECT_LE(most, (80 + 4) * (60 + 4));
    EXPECT_GT(most, 0);
}

}  // namespace
