#pragma once
// Plays everything audible: the music, the button click, the swipe of a sliding panel, the tick of
// a collected number and the named effects under "Sounds/". Two volumes, music and effects,
// survive restarts. Callers reach it through `instance` and tolerate its absence.
//
// The first SoundManager woken keeps `instance` and its object survives scene loads; a later one
// (every scene carries one, so any scene can be started on its own) destroys its own object.
// Sounds go to the runtime's AudioDevice; without one every call is silent.
#include <string>
#include <utility>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class AudioDevice;

// One audio source of the scene: a clip on a channel of the AudioDevice with its own volume. The
// music source uses the device's music stream instead of a channel.
struct AudioSource {
    static constexpr int kMusic = -1;

    AudioSource() = default;
    AudioSource(int channel_, std::string clip_, float volume_ = 1.f, bool loop_ = false)
        : channel(channel_), clip(std::move(clip_)), volume(volume_), loop(loop_) {}

    int channel = 0;   // a channel of the AudioDevice, or kMusic
    std::string clip;  // resource name, e.g. "Sounds/buttonClick"
    float volume = 1.f;
    bool loop = false;

    // Starts the clip from its beginning, cutting what the source was playing. The music source
    // continues instead when it is paused or already playing.
    void Play();
    // Starts the clip after `delay` seconds of the runtime's clock; silent until then.
    void PlayDelayed(float delay);
    // Adds `clipName` on top of what the source plays, at the source's volume.
    void PlayOneShot(const std::string& clipName);
    void Stop();
    void Pause();
    void SetVolume(float v);
    bool isPlaying() const;

  private:
    bool musicStarted_ = false;  // the music stream holds this clip (stopped neither by Stop)
    bool musicPaused_ = false;   // by Pause, waiting for Play to continue
};

class SoundManager : public SingletonBehaviour<SoundManager> {
  public:
    // Device channels of the sources below; other components may use channels from kFirstFreeChannel.
    static constexpr int kClickChannel = 0;
    static constexpr int kCollectChannel = 1;
    static constexpr int kEffectsChannel1 = 2;
    static constexpr int kEffectsChannel2 = 3;
    static constexpr int kFirstFreeChannel = 4;

    void Awake() override;
    void Start() override;
    // Sounds, music and pending delayed plays hold while the app is in the background.
    void OnApplicationPause(bool paused) override;

    void PlayButtonClick();
    void PlaySwipemenu();
    void PlayCollectNumber();
    void ReleaseNumber();
    void PlaySoundFx(const std::string& fxname);
    void PlaySoundFx(const std::string& fxname, float delaytime);
    void PlaySoundFx2(const std::string& fxname);
    void PlaySoundFx2(const std::string& fxname, float delaytime);
    void PlayIncreaseCoin(float duration);
    void StopIncreaseCoin();
    void PlayBgMusic();
    void PauseBgMusic();
    void setBgMusicVolume();
    void setSoundEffectsVolume();

    // Scene data: the sources and clips of the shipped scenes.
    float musicVolumeValue = 1.f;
    float soundVolumeValue = 1.f;
    AudioSource bgmusicAudioSource{AudioSource::kMusic, "Sounds/bgMusic", 1.f, true};
    AudioSource buttonClickAudioSource{kClickChannel, "Sounds/buttonClick"};
    AudioSource CollectNumberAudioSource{kCollectChannel, "Sounds/collectNumber"};
    AudioSource soundEffectsAudioSource1{kEffectsChannel1, {}};
    AudioSource soundEffectsAudioSource2{kEffectsChannel2, {}};
    std::string releaseNumber = "Sounds/releaseNumber";
    std::string swipeMenu = "Sounds/swipeMenu";

  private:
    // A stored volume, written as 1 when missing; a stored value outside 0..1 is clamped.
    static float StoredVolume(const std::string& key);
};

}  // namespace vimo
