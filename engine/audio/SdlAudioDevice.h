#pragma once
// The AudioDevice of the desktop app: SDL_mixer, clips read from <assets>/Sounds/... as WAV, OGG
// or MP3. A machine without a sound card cannot open a device; the device then retries with SDL's
// dummy driver (sound is mixed and thrown away, so timing code still runs), and if even that
// fails it stays silent. Either way it logs one line and every call keeps working. SDL's audio
// may already be running (the backend's SDL_Init): the device takes its own reference and leaves
// the caller's in place.
//
//     SdlAudioDevice audio(assetsRoot);
//     audio.Attach(runtime);
#include <filesystem>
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
    };

    explicit SdlAudioDevice(std::filesystem::path assetsRoot);
    SdlAudioDevice(std::filesystem::path assetsRoot, Options options);
    ~SdlAudioDevice() override;

    bool LoadClip(std::string_view name) override;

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
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vimo
