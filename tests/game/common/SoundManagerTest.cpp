// SoundManager on the recording audio device: what is heard, on which channel, at which volume,
// and what survives a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/services/PlayerPrefs.h"
#include "game/common/SoundManager.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// VIMO_ASSETS, when set, replaces the source folder. The folder needs the Sounds clips, since some
// tests expect them to be found.
std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

// The device is attached before a test creates any node, so it hears the start-up music too. It is
// declared after the world and is therefore destroyed first.
struct SoundManagerTest : ::testing::Test {
    World world;
    RecordingAudioDevice audio{Assets()};

    SoundManagerTest() { audio.Attach(world.runtime); }

    // Runs one frame after adding the component, so the start-up work, such as reading the stored
    // volumes and starting the music, is done when the caller gets the pointer.
    SoundManager* Make(const std::string& name = "SoundManager") {
        auto* sm = world.runtime.CreateNode(name)->AddComponent<SoundManager>();
        world.Frames(1);
        return sm;
    }
    std::vector<AudioEvent> Events(AudioEvent::Kind kind) const { return audio.Find(kind); }
};

TEST_F(SoundManagerTest, FirstStartStoresFullVolumesAndPlaysTheMusic) {
    auto* sm = Make();
    EXPECT_EQ(SoundManager::instance.get(), sm);
    // The fallback of -1 is no valid volume, so a key that was never stored can't pass for a
    // stored 1.
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("bgMusic", -1), 1.f);
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("soundEffects", -1), 1.f);
    auto music = Events(AudioEvent::Music);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "Sounds/bgMusic");
    EXPECT_TRUE(music[0].loop);
    EXPECT_TRUE(music[0].found);
    // The start-up writes reach the file: a restart finds them.
    world.ReopenPrefs();
    EXPECT_TRUE(world.prefs().HasKey("bgMusic"));
    EXPECT_TRUE(world.prefs().HasKey("soundEffects"));
}

// Muted music is started at volume 0 rather than skipped, which gives the later PlayBgMusic a loop
// to resume.
TEST_F(SoundManagerTest, StoredVolumesApplyToEverySourceAndMutedMusicStillStartsSilently) {
    world.prefs().SetFloat("bgMusic", 0.f);
    world.prefs().SetFloat("soundEffects", 0.25f);
    auto* sm = Make();
    EXPECT_FLOAT_EQ(sm->musicVolumeValue, 0.f);
    EXPECT_FLOAT_EQ(sm->soundVolumeValue, 0.25f);
    for (int ch : {SoundManager::kClickChannel, SoundManager::kCollectChannel, SoundManager::kEffectsChannel1,
                   SoundManager::kEffectsChannel2})
        EXPECT_FLOAT_EQ(audio.Volume(ch), 0.25f) << ch;
    auto music = Events(AudioEvent::Music);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_FLOAT_EQ(music[0].volume, 0.f);

    // While the volume is 0 the music refuses to start again; once raised it continues.
    sm->PauseBgMusic();
    sm->PlayBgMusic();
    EXPECT_TRUE(Events(AudioEvent::MusicResume).empty());
    // The field is set first and setBgMusicVolume then takes it over; the 0.6 found in the
    // preferences below comes from that call.
    sm->musicVolumeValue = 0.6f;
    sm->setBgMusicVolume();
    sm->PlayBgMusic();
    EXPECT_EQ(Events(AudioEvent::MusicResume).size(), 1u);
    EXPECT_EQ(Events(AudioEvent::Music).size(), 1u) << "the loop continues, it does not restart";
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("bgMusic", -1), 0.6f);
}

// Values outside 0 to 1 go to the nearer end: -3 is used as 0 and 7 as 1, while 0.5 stays as it
// is.
TEST_F(SoundManagerTest, UnreadableStoredVolumesAreClamped) {
    struct Case {
        float stored, used;
    };
    for (Case c : {Case{-3.f, 0.f}, Case{7.f, 1.f}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.stored);
        // Each case has its own world, so its stored value is in place before its manager starts.
        // The fixture's device is attached to the other world, which is why the result is read
        // from the component.
        World w;
        w.prefs().SetFloat("soundEffects", c.stored);
        auto* sm = w.runtime.CreateNode("SoundManager")->AddComponent<SoundManager>();
        w.Frames(1);
        EXPECT_FLOAT_EQ(sm->soundVolumeValue, c.used);
    }
}

// Start and OneShot are told apart because they behave differently on a shared channel:
// PlaySwipemenu, ReleaseNumber and PlaySoundFx all use effects channel 1.
TEST_F(SoundManagerTest, EachOperationPlaysItsClipOnItsChannel) {
    auto* sm = Make();
    audio.ClearEvents();
    struct Case {
        std::function<void()> call;
        AudioEvent::Kind kind;
        int channel;
        std::string clip;
    };
    Case cases[] = {
        {[&] { sm->PlayButtonClick(); }, AudioEvent::Start, SoundManager::kClickChannel,
         "Sounds/buttonClick"},
        {[&] { sm->PlayCollectNumber(); }, AudioEvent::Start, SoundManager::kCollectChannel,
         "Sounds/collectNumber"},
        {[&] { sm->PlaySwipemenu(); }, AudioEvent::Start, SoundManager::kEffectsChannel1, "Sounds/swipeMenu"},
        {[&] { sm->ReleaseNumber(); }, AudioEvent::OneShot, SoundManager::kEffectsChannel1,
         "Sounds/releaseNumber"},
        {[&] { sm->PlaySoundFx("pop"); }, AudioEvent::OneShot, SoundManager::kEffectsChannel1, "Sounds/pop"},
        {[&] { sm->PlaySoundFx2("getcoin"); }, AudioEvent::OneShot, SoundManager::kEffectsChannel2,
         "Sounds/getcoin"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // Clearing before each call keeps earlier sounds out of the count, so exactly one matching
        // event must come from this call.
        audio.ClearEvents();
        c.call();
        auto heard = audio.Find(c.kind, c.clip);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].channel, c.channel);
        EXPECT_TRUE(heard[0].found) << "the clip ships in assets/Sounds";
    }
}

TEST_F(SoundManagerTest, DelayedEffectsReplaceTheirChannelAndOneShotsOverlap) {
    auto* sm = Make();
    world.Frames(9);  // frame 10
    audio.ClearEvents();
    sm->PlaySoundFx("levelup", 0.5f);
    sm->PlaySoundFx2("coinfirst", 0.25f);
    // 0.6 seconds passes both delays, 0.5 and 0.25, so each effect has sounded once by now.
    world.Step(0.6f);
    auto lv = audio.Find(AudioEvent::Start, "Sounds/levelup");
    ASSERT_EQ(lv.size(), 1u);
    EXPECT_EQ(lv[0].channel, SoundManager::kEffectsChannel1);
    // Play is recorded at the request and Start when the clip sounds, so their difference is the
    // delay, allowed to be off by one frame at 60 per second.
    EXPECT_NEAR(lv[0].time - audio.Find(AudioEvent::Play, "Sounds/levelup")[0].time, 0.5, 1.0 / 60);
    ASSERT_EQ(audio.Find(AudioEvent::Start, "Sounds/coinfirst").size(), 1u);
    EXPECT_EQ(audio.Find(AudioEvent::Start, "Sounds/coinfirst")[0].channel, SoundManager::kEffectsChannel2);

    // A second delayed effect on channel 1 replaces the first before it sounds.
    audio.ClearEvents();
    sm->PlaySoundFx("success", 0.3f);
    sm->PlaySoundFx("pop", 0.1f);
    // Half a second also passes the 0.3 at which "success" was due, so its absence means it was
    // replaced and is not merely late.
    world.Step(0.5f);
    EXPECT_TRUE(audio.Find(AudioEvent::Start, "Sounds/success").empty());
    EXPECT_EQ(audio.Find(AudioEvent::Start, "Sounds/pop").size(), 1u);
}

// The first call would stop at 0.5. The second, made at 0.3, moves the stop to 0.8, so nothing has
// stopped at 0.6 and exactly one stop has come by 0.85.
TEST_F(SoundManagerTest, IncreaseCoinStopsAfterItsDurationAndARestartGetsItsFullLength) {
    auto* sm = Make();
    audio.ClearEvents();
    sm->PlayIncreaseCoin(0.5f);
    EXPECT_TRUE(sm->IsInvoking(&SoundManager::StopIncreaseCoin));
    world.Step(0.3f);
    sm->PlayIncreaseCoin(0.5f);  // a second count-up before the first stop
    world.Step(0.3f);
    EXPECT_TRUE(audio.Find(AudioEvent::Stop).empty()) << "the first stop would cut the second count-up";
    world.Step(0.25f);
    auto stops = audio.Find(AudioEvent::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].channel, SoundManager::kCollectChannel);
}

// The one-shot shows that the new volume is in use at once, and reopening the preferences shows
// that setSoundEffectsVolume also wrote it to the file.
TEST_F(SoundManagerTest, EffectsVolumeIsStoredAndAppliedToThePlayingChannels) {
    auto* sm = Make();
    sm->soundVolumeValue = 0.4f;
    sm->setSoundEffectsVolume();
    sm->PlaySoundFx("pop");
    EXPECT_FLOAT_EQ(audio.Find(AudioEvent::OneShot, "Sounds/pop")[0].volume, 0.4f);
    world.ReopenPrefs();
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("soundEffects", -1), 0.4f);
}

// Both scenes create their own manager, as a scene that can be entered first must. The instance
// from A has to outlive the load of B, and the copy from B has to give way.
TEST_F(SoundManagerTest, OneInstanceSurvivesSceneLoadsAndALaterCopyRemovesItsObject) {
    world.runtime.RegisterScene(
        "A", [](Runtime& rt) { rt.CreateNode("SoundManager")->AddComponent<SoundManager>(); });
    world.runtime.RegisterScene(
        "B", [](Runtime& rt) { rt.CreateNode("SoundManager")->AddComponent<SoundManager>(); });
    world.runtime.LoadSceneNow("A");
    world.Frames(2);
    SoundManager* first = SoundManager::instance.get();
    ASSERT_NE(first, nullptr);
    world.runtime.LoadSceneNow("B");
    world.Frames(2);
    EXPECT_EQ(SoundManager::instance.get(), first);
    int copies = 0;
    // Counting root nodes by name shows that the copy's whole node is gone, not just its
    // component.
    for (Node* r : world.runtime.roots()) copies += r->name() == "SoundManager";
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Events(AudioEvent::Music).size(), 1u) << "the music is not restarted by a scene load";
}

// The 0.2 delay would run out during the 0.5 seconds in the background if it kept counting. It is
// held instead, and the 0.25 seconds after Resume are enough for all of it.
TEST_F(SoundManagerTest, BackgroundHoldsSoundsAndDelays) {
    auto* sm = Make();
    audio.ClearEvents();
    sm->PlaySoundFx("levelup", 0.2f);
    world.Pause();
    world.Step(0.5f);
    EXPECT_TRUE(audio.Find(AudioEvent::Start, "Sounds/levelup").empty());
    world.Resume();
    world.Step(0.25f);
    EXPECT_EQ(audio.Find(AudioEvent::Start, "Sounds/levelup").size(), 1u);
    EXPECT_EQ(audio.Find(AudioEvent::PauseAll).size(), 1u);
}

TEST_F(SoundManagerTest, SilentWithoutAnAudioDevice) {
    // The fixture has already attached the device, so it is detached before the manager exists and
    // even the start-up music goes unheard.
    audio.Detach();
    auto* sm = Make();
    sm->PlayButtonClick();
    sm->PlaySoundFx("pop", 0.1f);
    sm->PlayIncreaseCoin(0.1f);
    // Goes past both 0.1 delays, so the delayed effect and the coin stop also come due with no
    // device attached.
    world.Step(0.3f);
    EXPECT_TRUE(audio.events().empty());
}

}  // namespace
}  // namespace vimo
