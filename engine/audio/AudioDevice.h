#pragma once
// What the game's sound code asks of the machine: clips by resource name, a few channels that
// behave like a component engine's audio sources, and one music stream.
//
//     AudioDevice& audio = ...;                  // SdlAudioDevice in the app, RecordingAudioDevice in tests
//     audio.Attach(runtime);                     // delayed plays follow the runtime's clock
//     audio.Play(kFx1, "Sounds/levelup", 0.8f, /*delay=*/0.5f);
//     audio.PlayOneShot(kFx1, "Sounds/pop", 0.8f);
//     audio.PlayMusic("Sounds/bgmusic", 0.6f);
//
// Clips are named like resources: "Sounds/pop" is the file Sounds/pop.wav (or .ogg, .mp3) under
// the assets folder. A clip that cannot be found logs one line naming it, once, and plays nothing.
//
// Channels are small numbers the caller chooses (0 .. kMaxChannels-1). Play puts a clip on the
// channel and replaces what the channel was playing (after `delay` seconds, during which the
// channel is silent); PlayOneShot adds a clip on top of the channel without cutting anything;
// Stop silences both and cancels a pending delayed play; SetVolume changes sounds already playing.
//
// Delays count the runtime's unscaled time (Time::unscaledTime), not the wall clock: the device is
// a System, and each frame's LateUpdate starts the plays that have come due. Without a runtime the
// caller drives it with Tick(now). Pausing (PauseAll) freezes sounds, music and pending delays.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"

namespace vimo {

class AudioDevice : public System, public UpdateSchedule {
  public:
    static constexpr int kMaxChannels = 16;

    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Registers as a system and as the runtime's AudioDevice service; undone when either goes away.
    void Attach(Runtime& runtime);
    void Detach();

    // Loads ahead of the first play; false (with one log line) when the clip cannot be read.
    virtual bool LoadClip(std::string_view name) = 0;

    void Play(int channel, std::string_view clip, float volume, float delay = 0, bool loop = false);
    void PlayOneShot(int channel, std::string_view clip, float volume);
    void Stop(int channel);
    void SetVolume(int channel, float volume);
    float Volume(int channel) const;
    // True while the channel sounds, or waits for a delayed play.
    bool IsPlaying(int channel) const;

    void PlayMusic(std::string_view clip, float volume, bool loop = true);
    void SetMusicVolume(float volume);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    bool IsMusicPlaying() const;  // false while paused

    void PauseAll(bool paused);
    bool paused() const { return paused_; }

    // Starts the delayed plays due at `now` (seconds on the runtime's unscaled clock).
    void Tick(double now);
    void LateUpdate() override;
    double SecondsUntilUpdateDue() const override;

    // The clock delays are measured on: the attached runtime's unscaled time, else the last Tick.
    double Now() const;

  protected:
    // Every Play as asked, before any delay (the recording device logs it); default: nothing.
    virtual void OnPlayRequested(int channel, const std::string& clip, float volume, float delay, bool loop);
    // What an implementation does; the base has already checked the channel and applied pausing.
    virtual void DoPlay(int channel, const std::string& clip, float volume, bool loop) = 0;
    // Silences the clip Play put on the channel, leaving its one-shots alone.
    virtual void DoStopMain(int channel) = 0;
    virtual void DoPlayOneShot(int channel, const std::string& clip, float volume) = 0;
    virtual void DoStop(int channel) = 0;
    virtual void DoSetVolume(int channel, float volume) = 0;
    virtual bool DoIsPlaying(int channel) const = 0;
    virtual void DoPlayMusic(const std::string& clip, float volume, bool loop) = 0;
    virtual void DoSetMusicVolume(float volume) = 0;
    virtual void DoPauseMusic(bool paused) = 0;
    virtual void DoStopMusic() = 0;
    virtual bool DoIsMusicPlaying() const = 0;
    virtual void DoPauseAll(bool paused) = 0;

    bool ValidChannel(int channel);
    long long Frame() const;  // the attached runtime's frame count, 0 without one

  private:
    struct Pending {
        int channel;
        std::string clip;
        float volume;
        bool loop;
        double due;
    };
    std::vector<Pending> pending_;
    float volumes_[kMaxChannels];
    Runtime* runtime_ = nullptr;
    std::shared_ptr<AudioDevice*> self_;  // lets the runtime's teardown find out we are gone
    std::set<int> badChannelsLogged_;
    bool paused_ = false;
    bool musicPaused_ = false;
    double pausedAt_ = 0;
    double lastTick_ = 0;
};

}  // namespace vimo
