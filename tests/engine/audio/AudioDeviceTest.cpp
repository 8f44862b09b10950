/*
 * Checks two audio devices against what callers rely on. The recording device is attached to a
 * runtime, moved on in fixed frames, and then asked for its list of events, so the timing of
 * delayed starts, pauses and replacements is compared in whole frame numbers. The SDL device is
 * opened on the dummy driver or made to fail on purpose, and is judged by its answers and by how
 * many log lines it wrote. SDL's audio subsystem, its hints and the environment belong to the
 * whole process, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace vimo {
namespace {

// The frame numbers expected below rest on this step: a delay of 0.5 s is 30 frames.
constexpr float kFrame = 1.f / 60.f;

// The environment variable wins over the directory built in at compile time. A variable that is
// set but empty still counts as set, since getenv then returns a non-null pointer.
std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

// Every clip the game asks for by name, and the clips of its fixed sources.
const char* const kGameClips[] = {"start",
                                  "success",
                                  "pop",
                                  "moveword",
                                  "swap",
                                  "getcoin",
                                  "correctWord",
                                  "levelup",
                                  "coinfirst",
                                  "lock",
                                  "dailygiftcoinoutbox",
                                  "dailygiftboxbring",
                                  "dailygiftboxopen",
                                  "buttonClick",
                                  "collectNumber",
                                  "releaseNumber",
                                  "swipeMenu",
                                  "bgMusic"};

// Gives each test a fresh runtime with its clock at frame 0 and a recording device attached to it,
// so stepping the runtime is what brings delayed sounds due.
class RecordingTest : public ::testing::Test {
  protected:
    void SetUp() override { audio.Attach(runtime); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(kFrame);
    }
    // Declared first so that it is built before the runtime and the device and destroyed after
    // them; lines they log while being built or torn down still find it alive.
    LogCapture log;
    Runtime runtime;
    RecordingAudioDevice audio{Assets()};
};

TEST_F(RecordingTest, DelayedPlayStartsInTheFrameItComesDue) {
    struct Case {
        float delay;
        long long startFrame;
    };
    // Asked in frame 10: the sound starts in the first frame whose clock reaches 10/60 + delay.
    for (Case c : {Case{0, 10}, Case{0.1f, 16}, Case{0.5f, 40}, Case{1.f, 70}}) {
        SCOPED_TRACE(c.delay);
        // A runtime and device of its own for each case, not the fixture's: the frame count must
        // start at 0 for the expected numbers to hold, and events of an earlier case would break
        // the counts of one.
        Runtime rt;
        RecordingAudioDevice dev(Assets());
        dev.Attach(rt);
        for (int i = 0; i < 10; ++i) rt.Step(kFrame);
        dev.Play(2, "Sounds/levelup", 0.7f, c.delay);
        // A sound that is still waiting for its delay already counts as playing.
        EXPECT_TRUE(dev.IsPlaying(2));
        // Runs on to frame 90, past the latest start expected, frame 70 for the delay of 1 s.
        for (int i = 0; i < 80; ++i) rt.Step(kFrame);
        auto asks = dev.Find(AudioEvent::Play, "Sounds/levelup");
        auto starts = dev.Find(AudioEvent::Start, "Sounds/levelup");
        ASSERT_EQ(asks.size(), 1u);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(asks[0].frame, 10);
        EXPECT_FLOAT_EQ(asks[0].delay, c.delay);
        EXPECT_EQ(starts[0].frame, c.startFrame);
        EXPECT_EQ(starts[0].channel, 2);
        EXPECT_FLOAT_EQ(starts[0].volume, 0.7f);
        // A start falls on a frame, not between two, so it may differ from the exact delay by up
        // to one frame.
        EXPECT_NEAR(starts[0].time - asks[0].time, c.delay, kFrame);
        EXPECT_TRUE(starts[0].found);
    }
}

TEST_F(RecordingTest, ANewPlayReplacesAPendingOneAndStopCancelsIt) {
    Frames(1);
    // Asked in frame 1 with 30 frames of delay, so it would start in frame 31 if nothing replaced
    // it.
    audio.Play(1, "Sounds/success", 1, 0.5f);
    Frames(10);
    audio.Play(1, "Sounds/levelup", 1, 0.2f);  // replaces the success still waiting
    audio.Play(2, "Sounds/pop", 1, 0.2f);
    Frames(2);
    audio.Stop(2);
    EXPECT_FALSE(audio.IsPlaying(2));
    // Goes on to frame 73, well past frame 31 for success and frame 23 for levelup and pop. Only
    // levelup may be heard by then, so neither the replaced nor the stopped sound came through
    // late.
    Frames(60);
    EXPECT_EQ(audio.Heard(), std::vector<std::string>{"Sounds/levelup"});
}

TEST_F(RecordingTest, OneShotsOverlapAndStopSilencesTheChannel) {
    audio.Play(1, "Sounds/swipeMenu", 0.5f);
    audio.PlayOneShot(1, "Sounds/pop", 0.5f);
    audio.PlayOneShot(1, "Sounds/pop", 0.5f);
    // No Stop event shows that the one-shots were laid over the playing clip instead of cutting it
    // off. All three are heard without a frame being stepped, as none has a delay.
    EXPECT_EQ(audio.Find(AudioEvent::Stop).size(), 0u);
    EXPECT_EQ(audio.Heard().size(), 3u);
    EXPECT_TRUE(audio.IsPlaying(1));
    audio.Stop(1);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(audio.Find(AudioEvent::Stop).size(), 1u);
}

TEST_F(RecordingTest, PauseFreezesPendingDelays) {
    Frames(10);
    audio.Play(0, "Sounds/start", 1, 0.5f);  // due at frame 40 without the pause
    Frames(10);
    audio.PauseAll(true);
    // The runtime's frames go on while the device is paused. The sound had waited 10 of its 30
    // frames, so the 20 left are counted from frame 50, which gives the start in frame 70.
    Frames(30);
    EXPECT_TRUE(audio.Find(AudioEvent::Start).empty());
    audio.PlayOneShot(0, "Sounds/pop", 1);  // nothing sounds while paused
    audio.PauseAll(false);
    Frames(40);
    auto starts = audio.Find(AudioEvent::Start, "Sounds/start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].frame, 70);
    EXPECT_TRUE(audio.Find(AudioEvent::OneShot).empty());
}

TEST_F(RecordingTest, MusicPlaysPausesAndResumes) {
    audio.PlayMusic("Sounds/bgMusic", 0.6f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.PauseAll(true);
    audio.PauseAll(false);  // a music paused by the game stays paused after the app resumes
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    auto music = audio.Find(AudioEvent::Music);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 0.6f);
}

TEST_F(RecordingTest, UnknownClipAndBadChannelAreLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        audio.PlayOneShot(1, "Sounds/nosuchclip", 1);
        audio.Play(99, "Sounds/pop", 1);
    }
    EXPECT_EQ(log.Count("nosuchclip"), 1) << log.Dump();
    EXPECT_EQ(log.Count("channel 99"), 1) << log.Dump();
    // The ask for a missing clip is still recorded, marked as not found, while Heard leaves it
    // out. The log speaks once for each problem although both calls are made three times.
    EXPECT_FALSE(audio.Find(AudioEvent::OneShot)[0].found);
    EXPECT_TRUE(audio.Heard().empty());
}

TEST(AudioDevice, OutlivingItsRuntimeIsSafe) {
    // Declared outside the block so that the runtime is destroyed first while the device is still
    // attached to it.
    RecordingAudioDevice audio;
    {
        Runtime runtime;
        audio.Attach(runtime);
        EXPECT_EQ(runtime.GetService<AudioDevice>(), &audio);
        runtime.Step(kFrame);
    }
    audio.Play(0, "Sounds/pop", 1, 0.5f);  // no runtime: driven by Tick
    // Tick takes a point in time, not a step, hence the sum with Now. The first call reaches half
    // of the 0.5 s delay and the second reaches its end.
    audio.Tick(audio.Now() + 0.25);
    EXPECT_TRUE(audio.Find(AudioEvent::Start).empty());
    audio.Tick(audio.Now() + 0.25);
    EXPECT_EQ(audio.Find(AudioEvent::Start).size(), 1u);
}

TEST(SdlAudioDevice, NoSoundCardRunsSilentWithOneLogLine) {
    LogCapture log;
    // With the fallback switched off, a driver that cannot be opened leaves the device silent. The
    // calls that follow must neither fail nor add to the single line logged at opening.
    SdlAudioDevice audio(Assets(), {.driver = "no-such-driver", .fallbackToDummy = false});
    EXPECT_TRUE(audio.silent());
    EXPECT_EQ(audio.driver(), "");
    audio.Play(1, "Sounds/pop", 1, 0.2f);
    audio.PlayOneShot(2, "Sounds/getcoin", 1);
    audio.PlayMusic("Sounds/bgMusic", 1);
    audio.PauseAll(true);
    audio.PauseAll(false);
    audio.Tick(1.0);
    audio.Stop(1);
    EXPECT_FALSE(audio.IsPlaying(2));
    EXPECT_EQ(log.lines().size(), 1u) << log.Dump();
    EXPECT_EQ(log.Count("running silent"), 1);
}

// A game installed without its mixer module, or with a broken one, still runs: silent, one line
// naming the file and why it did not load, and SDL's audio left alone.
TEST(SdlAudioDevice, WithoutTheMixerModuleRunsSilentWithOneLine) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vimo_mixer_module_test";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the text is written and the file closed by the end of this
    // statement, before the device tries to load it.
    std::ofstream(dir / "not_a_module.so") << "not a shared object";
    for (const char* name : {"missing.so", "not_a_module.so"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        std::filesystem::path module = dir / name;
        SdlAudioDevice audio(Assets(), {.driver = "dummy", .mixerModule = module});
        EXPECT_TRUE(audio.silent());
        // Loading a clip reports success even without a mixer, so its result does not tell whether
        // sound can be heard.
        EXPECT_TRUE(audio.LoadClip("Sounds/pop"));
        audio.Play(1, "Sounds/pop", 1);
        audio.PlayMusic("Sounds/bgMusic", 1);
        EXPECT_FALSE(audio.IsPlaying(1));
        EXPECT_FALSE(audio.IsMusicPlaying());
        ASSERT_EQ(log.lines().size(), 1u) << log.Dump();
        EXPECT_EQ(log.Count(module.string()), 1) << log.Dump();
        EXPECT_EQ(log.Count("running silent"), 1) << log.Dump();
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    }
    std::filesystem::remove_all(dir);
}

TEST(SdlAudioDevice, FallsBackToTheDummyDriver) {
    LogCapture log;
    // The fallback is left at its default here, which is on; the one log line tells of the switch
    // to the dummy driver.
    SdlAudioDevice audio(Assets(), {.driver = "no-such-driver"});
    ASSERT_FALSE(audio.silent());
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_EQ(log.lines().size(), 1u) << log.Dump();
    EXPECT_EQ(log.Count("dummy driver"), 1);
}

TEST(SdlAudioDevice, FallsBackWhenTheBackendAlreadyStartedSdlAudio) {
    // Stands in for a backend that has opened SDL's audio before the device exists. The hint is
    // reset after the start so that it no longer steers which driver the device gets.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    {
        LogCapture log;
        SdlAudioDevice audio(Assets(), {.driver = "no-such-driver"});
        EXPECT_FALSE(audio.silent());
        EXPECT_EQ(audio.driver(), "dummy");
        EXPECT_EQ(log.lines().size(), 1u) << log.Dump();
        audio.PlayOneShot(0, "Sounds/pop", 1);
        EXPECT_TRUE(audio.IsPlaying(0));
    }
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));  // the backend's reference is left alone
    // Gives back the test's own reference. SDL counts the starts of a subsystem, so audio shuts
    // down only when the last one is returned.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SdlAudioDevice, PlaysEveryGameClip) {
    LogCapture log;
    SdlAudioDevice audio(Assets(), {.driver = "dummy"});
    ASSERT_FALSE(audio.silent());
    for (const char* name : kGameClips) {
        SCOPED_TRACE(name);
        std::string clip = std::string("Sounds/") + name;
        EXPECT_FALSE(audio.ClipFile(clip).empty());
        EXPECT_TRUE(audio.LoadClip(clip));
    }
    EXPECT_EQ(log.lines().size(), 0u) << log.Dump();
}

TEST(SdlAudioDevice, ChannelsAndMusicFollowTheirCalls) {
    LogCapture log;
    SdlAudioDevice audio(Assets(), {.driver = "dummy"});
    ASSERT_FALSE(audio.silent());
    // Looped so that the channel is still busy at the checks, however short the clip is. The one
    // Stop must then end both the loop and the one-shot laid over it.
    audio.Play(3, "Sounds/levelup", 0.5f, 0, /*loop=*/true);
    audio.PlayOneShot(3, "Sounds/pop", 0.5f);
    EXPECT_TRUE(audio.IsPlaying(3));
    EXPECT_FALSE(audio.IsPlaying(4));
    audio.Stop(3);
    EXPECT_FALSE(audio.IsPlaying(3));

    audio.PlayMusic("Sounds/bgMusic", 0.4f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    for (int i = 0; i < 3; ++i) audio.PlayOneShot(1, "Sounds/missing", 1);
    EXPECT_EQ(log.Count("Sounds/missing"), 1) << log.Dump();
}

// The window opens the sound device after the first frame, on a thread: what is asked before it is
// open waits and plays in order; the device is left to the process's end without waiting.
TEST(SdlAudioDevice, OpensInTheBackgroundAfterTheFirstFrame) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's own choice, on a machine without a sound card
    SdlAudioDevice::Options background;
    background.openInBackground = true;
    {
        // Destroyed without a frame, with a one-shot still waiting: that alone must not start
        // SDL's audio.
        SdlAudioDevice never(Assets(), background);
        never.PlayOneShot(0, "Sounds/pop", 1);
    }  // no frame ran: nothing was opened
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));

    LogCapture log;
    Runtime runtime;
    SdlAudioDevice audio(Assets(), background);
    audio.Attach(runtime);
    audio.PlayMusic("Sounds/bgMusic", 0.5f);
    audio.Play(2, "Sounds/levelup", 1, 0, /*loop=*/true);
    audio.PlayOneShot(3, "Sounds/pop", 1);
    // Takes back the one-shot queued just before, so channel 3 must be quiet both now and after
    // the device has opened.
    audio.Stop(3);
    EXPECT_TRUE(audio.IsPlaying(2));  // answered from what waits
    EXPECT_FALSE(audio.IsPlaying(3));
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    runtime.Step(1.f / 60);  // the opening starts here
    // Waits at most 200 times 5 ms, about a second, for the thread to start SDL's audio. The mixer
    // may not be ready at that moment, which is why the next check has to wait for the thread.
    for (int i = 0; i < 200 && SDL_WasInit(SDL_INIT_AUDIO) == 0; ++i) SDL_Delay(5);
    EXPECT_FALSE(audio.silent());  // waits for the thread
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_TRUE(audio.IsPlaying(2));
    EXPECT_FALSE(audio.IsPlaying(3));
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(log.lines().size(), 0u) << log.Dump();

    // From here the device answers that nothing plays, but SDL's audio is left open, so the test
    // closes it by hand below.
    audio.AbandonAtExit();
    EXPECT_FALSE(audio.IsPlaying(2));
    EXPECT_FALSE(audio.IsMusicPlaying());
    // What the process's end would do, so that later tests in this process start clean.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Otherwise later tests in this process would inherit the dummy driver as SDL's choice.
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vimo
