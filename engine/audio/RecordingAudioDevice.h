#pragma once
// An AudioDevice for headless tests: plays nothing and records every request, with the runtime's
// frame and time, so a test can assert what was heard and when:
//
//     RecordingAudioDevice audio(assetsRoot);   // or no root: every clip name is accepted
//     audio.Attach(world.runtime);
//     ... world.Step(0.5f);
//     auto starts = audio.Find(AudioEvent::Start, "Sounds/levelup");
//     EXPECT_EQ(starts[0].frame, 31);
//
// Each Play gives a Play event when asked and a Start event when the sound begins (the same frame
// without a delay, the frame the delay runs out otherwise). With an assets root, a clip that has
// no file is logged once and recorded with found = false, as the real device would skip it.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace vimo {

struct AudioEvent {
    enum Kind {
        Play,     // Play asked (delay may be > 0)
        Start,    // a Play's sound begins
        OneShot,  // PlayOneShot (begins at once)
        Stop,
        Volume,  // SetVolume
        Music,   // PlayMusic
        MusicVolume,
        MusicPause,
        MusicResume,
        MusicStop,
        PauseAll,
        ResumeAll
    };
    Kind kind;
    int channel = -1;  // -1 for music and PauseAll
    std::string clip{};
    float volume = 0;
    float delay = 0;
    bool loop = false;
    bool found = true;
    double time = 0;      // the runtime's unscaled time when it happened
    long long frame = 0;  // the runtime's frame count when it happened
};

const char* ToString(AudioEvent::Kind kind);

class RecordingAudioDevice : public AudioDevice {
  public:
    explicit RecordingAudioDevice(std::optional<std::filesystem::path> assetsRoot = std::nullopt);

    bool LoadClip(std::string_view name) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    std::vector<AudioEvent> Find(AudioEvent::Kind kind, std::string_view clip = {}) const;
    void ClearEvents() { events_.clear(); }
    // Off: requests are answered as before (clips found, channels playing) but not kept, for a
    // device that stands in for the speakers in a long run rather than for a test's ears.
    void KeepEvents(bool keep) { keepEvents_ = keep; }
    // Clips heard (Start and OneShot events, found ones only), in order.
    std::vector<std::string> Heard() const;

  protected:
    void OnPlayRequested(int channel, const std::string& clip, float volume, float delay, bool loop) override;
    void DoPlay(int channel, const std::string& clip, float volume, bool loop) override;
    void DoStopMain(int channel) override;
    void DoPlayOneShot(int channel, const std::string& clip, float volume) override;
    void DoStop(int channel) override;
    void DoSetVolume(int channel, float volume) override;
    bool DoIsPlaying(int channel) const override;
    void DoPlayMusic(const std::string& clip, float volume, bool loop) override;
    void DoSetMusicVolume(float volume) override;
    void DoPauseMusic(bool paused) override;
    void DoStopMusic() override;
    bool DoIsMusicPlaying() const override;
    void DoPauseAll(bool paused) override;

  private:
    void Record(AudioEvent e);
    bool Exists(const std::string& clip);

    std::optional<std::filesystem::path> root_;
    std::set<std::string> missingLogged_;
    std::vector<AudioEvent> events_;
    bool keepEvents_ = true;
    bool playing_[kMaxChannels] = {};  // from a Play's start until Stop (clip lengths are not known)
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
};

}  // namespace vimo
