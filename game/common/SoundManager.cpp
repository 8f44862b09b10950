/*
 * Maps the game's sound requests onto a handful of AudioSource objects, which forward them to the
 * AudioDevice. A source uses either a numbered channel, where a new clip replaces the old one, or
 * the music stream, where two flags record whether it was started and paused. Awake settles which
 * manager is kept, then Start loads the volumes, applies them and starts the music. Later volume
 * changes go through the public volume fields: set the field, then call the matching setter to
 * apply and store it.
 */
#include "game/common/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"

namespace vimo {

namespace {

// Looked up on each call and not kept, so a missing runtime or device just yields null, which the
// callers treat as silence.
AudioDevice* Device() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<AudioDevice>() : nullptr;
}

const char* const kMusicKey = "bgMusic";
const char* const kEffectsKey = "soundEffects";

}  // namespace

// ---- AudioSource

void AudioSource::Play() {
    AudioDevice* d = Device();
    if (!d || clip.empty()) return;
    if (channel != kMusic) {
        d->Play(channel, clip, volume, 0, loop);
        return;
    }
    // The music continues where it was: an ad's mute and unmute must not restart the loop.
    if (musicStarted_ && musicPaused_) {
        d->ResumeMusic();
        musicPaused_ = false;
        return;
    }
    // While the whole device is paused the stream may not report itself as playing, so that state
    // counts as playing too; otherwise a Play in the background would restart the loop.
    if (musicStarted_ && (d->IsMusicPlaying() || d->paused())) return;
    d->PlayMusic(clip, volume, loop);
    musicStarted_ = true;
    musicPaused_ = false;
}

void AudioSource::PlayDelayed(float delay) {
    AudioDevice* d = Device();
    if (!d || clip.empty()) return;
    // The music ignores the delay and follows Play's rules for continuing.
    if (channel == kMusic) return Play();
    // The order of the arguments matters: a NaN delay compares false and becomes 0, as a negative
    // one does.
    d->Play(channel, clip, volume, std::max(0.f, delay), loop);
}

void AudioSource::PlayOneShot(const std::string& clipName) {
    AudioDevice* d = Device();
    if (!d || clipName.empty() || channel == kMusic) return;
    d->PlayOneShot(channel, clipName, volume);
}

void AudioSource::Stop() {
    AudioDevice* d = Device();
    if (!d) return;
    if (channel == kMusic) {
        d->StopMusic();
        musicStarted_ = musicPaused_ = false;
    } else {
        d->Stop(channel);
    }
}

void AudioSource::Pause() {
    AudioDevice* d = Device();
    if (!d) return;
    if (channel == kMusic) {
        // Music that was never started must not be marked as paused, or the next Play would try to
        // resume it instead of starting it.
        if (!musicStarted_) return;
        d->PauseMusic();
        musicPaused_ = true;
    } else {
        d->Stop(channel);  // effects are short: a paused click is a stopped click
    }
}

void AudioSource::SetVolume(float v) {
    // Clamping would let NaN through, so it is tested first. A volume of 1.5 becomes 1, while NaN
    // and infinity become 0.
    volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    AudioDevice* d = Device();
    if (!d) return;
    if (channel == kMusic)
        d->SetMusicVolume(volume);
    else
        d->SetVolume(channel, volume);
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = Device();
    if (!d) return false;
    if (channel == kMusic) return musicStarted_ && !musicPaused_ && (d->IsMusicPlaying() || d->paused());
    return d->IsPlaying(channel);
}

// ---- SoundManager

void SoundManager::Awake() {
    if (instance && instance.get() != this) {
        // The survivor from an earlier scene plays on; this scene's copy goes with its object.
        runtime().Destroy(node());
        return;
    }
    SingletonBehaviour<SoundManager>::Awake();
    runtime().DontDestroyOnLoad(node());
}

float SoundManager::StoredVolume(const std::string& key) {
    // The default is written at first use, so the key exists from then on. An unusable stored
    // number falls back to full volume, unlike SetVolume, which falls back to silence.
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetFloat(key, 1.f);
    float v = PlayerPrefs::GetFloat(key, 1.f);
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

void SoundManager::Start() {
    if (instance.get() != this) return;  // a copy waiting for its object to go
    // Both fields must be loaded before the setters run, because the setters write the fields back
    // to PlayerPrefs and would overwrite the player's stored volumes with the defaults.
    musicVolumeValue = StoredVolume(kMusicKey);
    soundVolumeValue = StoredVolume(kEffectsKey);
    setSoundEffectsVolume();
    setBgMusicVolume();
    // Started even at volume 0: it runs silently, so raising the volume later is heard at once.
    bgmusicAudioSource.Play();
}

void SoundManager::OnApplicationPause(bool paused) {
    if (instance.get() != this) return;
    if (AudioDevice* d = Device()) d->PauseAll(paused);
}

void SoundManager::PlayButtonClick() { buttonClickAudioSource.Play(); }

void SoundManager::PlaySwipemenu() {
    // A new swipe cuts the one before.
    soundEffectsAudioSource1.clip = swipeMenu;
    soundEffectsAudioSource1.Play();
}

void SoundManager::PlayCollectNumber() { CollectNumberAudioSource.Play(); }

void SoundManager::ReleaseNumber() { soundEffectsAudioSource1.PlayOneShot(releaseNumber); }

// One-shots overlap: "pop" plays "Sounds/pop" on top of what the source is playing and leaves its
// clip alone.
void SoundManager::PlaySoundFx(const std::string& fxname) {
    soundEffectsAudioSource1.PlayOneShot("Sounds/" + fxname);
}

// The delayed form instead replaces the source's clip, which PlaySwipemenu also sets, so a swipe
// and a delayed effect compete for the same channel.
void SoundManager::PlaySoundFx(const std::string& fxname, float delaytime) {
    soundEffectsAudioSource1.clip = "Sounds/" + fxname;
    soundEffectsAudioSource1.PlayDelayed(delaytime);
}

// The second source has its own channel, so its delayed effects do not displace those of the
// first.
void SoundManager::PlaySoundFx2(const std::string& fxname) {
    soundEffectsAudioSource2.PlayOneShot("Sounds/" + fxname);
}

void SoundManager::PlaySoundFx2(const std::string& fxname, float delaytime) {
    soundEffectsAudioSource2.clip = "Sounds/" + fxname;
    soundEffectsAudioSource2.PlayDelayed(delaytime);
}

void SoundManager::PlayIncreaseCoin(float duration) {
    CollectNumberAudioSource.Play();
    // A count-up started while another runs gets its full length: the earlier stop is dropped.
    CancelInvoke(&SoundManager::StopIncreaseCoin);
    // A count of 2 seconds begun at 0 and another at 1 stop at 3, not at 2. The source is shared
    // with PlayCollectNumber, so the stop cuts that tick as well.
    Invoke(&SoundManager::StopIncreaseCoin, duration);
}

void SoundManager::StopIncreaseCoin() { CollectNumberAudioSource.Stop(); }

void SoundManager::PlayBgMusic() {
    // At volume 0 paused music stays paused; Start calls the source directly and has no such test.
    if (musicVolumeValue > 0) bgmusicAudioSource.Play();
}

void SoundManager::PauseBgMusic() { bgmusicAudioSource.Pause(); }

void SoundManager::setBgMusicVolume() {
    bgmusicAudioSource.SetVolume(musicVolumeValue);
    // The field is stored as it stands. The source clamps its own copy, and StoredVolume clamps
    // again at the next start.
    PlayerPrefs::SetFloat(kMusicKey, musicVolumeValue);
    PlayerPrefs::Save();
}

void SoundManager::setSoundEffectsVolume() {
    // The four effect sources share one volume, so a new source for effects has to be added here
    // to follow the setting.
    soundEffectsAudioSource1.SetVolume(soundVolumeValue);
    soundEffectsAudioSource2.SetVolume(soundVolumeValue);
    buttonClickAudioSource.SetVolume(soundVolumeValue);
    CollectNumberAudioSource.SetVolume(soundVolumeValue);
    PlayerPrefs::SetFloat(kEffectsKey, soundVolumeValue);
    PlayerPrefs::Save();
}

}  // namespace vimo
