#pragma once
// The AudioDevice of the desktop app: SDL_mixer, clips read from <assets>/Sounds/... as WAV, OGG
// or MP3. SDL_mixer is not linked: it comes with the module vimo_sdl_mixer.so (MixerModule.h),
// loaded when the device opens; without the module the device logs one line naming the files it
// tried and stays silent. A machine without a sound card cannot open a device; the device then
// retries with SDL's dummy driver (sound is mixed and thrown away, so timing code still runs), and
// if even that fails it stays silent. Either way it logs one line and every call keeps working.
// SDL's audio may already be running (the backend's SDL_Init): the device takes its own reference
// and leaves the caller's in place.
//
//     SdlAudioDevice::Options options;
//     options.openInBackground = true;
//     SdlAudioDevice audio(assetsRoot, options);
//     audio.Attach(runtime);
//     ... the game runs; after the last save:
//     audio.AbandonAtExit();
//
// Opening a sound device can take a long time (PulseAudio's handshake; on a machine without a
// sound card, SDL's ALSA probe takes about 100 ms). With openInBackground the device opens on a
// thread of its own, started at the first frame's LateUpdate, so the first frame does not wait
// for it; what is asked meanwhile is kept and played, in order, once the device is open.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace vimo {

class SdlAudioDevice : public AudioDevice {
  public:
    struct Options {
        std::string driver;           // SDL audio driver to try first; empty: SDL's choice
        bool fallbackToDummy = true;  // retry with the dummy driver when opening fails
        int frequency = 44100;
        int mixChannels = 32;  // mixer voices shared by all channels' one-shots
        // Open on a thread after the first frame instead of in the constructor (SDL's choice of
        // driver only: a named driver opens at once).
        bool openInBackground = false;
        // The mixer module to load; empty: vimo_sdl_mixer.so next to the executable, else the one
        // this build made.
        std::filesystem::path mixerModule{};
    };

    explicit SdlAudioDevice(std::filesystem::path assetsRoot);
    SdlAudioDevice(std::filesystem::path assetsRoot, Options options);
    ~SdlAudioDevice() override;

    bool LoadClip(std::string_view name) override;

    // Silences everything and leaves the open device to the operating system: the destructor then
    // does not wait for SDL's audio thread to stop (47 to 69 ms at every exit). For the very end
    // of the process, after the last save; the device plays nothing afterwards.
    void AbandonAtExit();

    void LateUpdate() override;

    // These two wait for a background opening to finish.
    bool silent() const;                // no device could be opened
    const std::string& driver() const;  // the SDL audio driver in use ("" when silent)
    // The file a clip name resolves to, or empty when none exists.
    std::filesystem::path ClipFile(std::string_view name) const;

  protected:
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
    // While a background opening runs: keeps `request` for later and answers true.
    bool Pending(std::function<void()> request);
    // Waits for the opening and replays what was asked meanwhile (the queue is the device's state,
    // not its interface: queries flush too).
    void Flush() const;
    // For queries: true while the opening runs (the answer then comes from the queue).
    bool Answered() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vimo
