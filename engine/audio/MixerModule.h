#pragma once
// The sound mixer as a loadable module. SDL_mixer drags a long chain of libraries into the process
// (a MIDI synthesiser, JACK, readline, a database library...), about 10 ms of every start even for
// a run that plays nothing. The executable therefore does not link it: SdlAudioDevice loads the
// module vimo_sdl_mixer.so with dlopen when it opens the device, and the module hands back this
// table of plain functions over SDL_mixer.
//
// The module links only SDL2 and SDL2_mixer: nothing of the engine (no runtime, no log sinks, whose
// state must exist once per process). It logs nothing either; a call that fails returns its failure
// and `Error()` tells why. Everything else (which driver, voices and their channels, clip files)
// stays with the caller.
//
//     const VimoMixer* mix = entry(kVimoMixerVersion);   // entry: dlsym(module, kVimoMixerEntry)
//     if (mix->OpenAudio(44100, 1024) != 0) Log(mix->Error());
//     VimoMixClip* pop = mix->LoadClip("assets/Sounds/pop.wav");
//     mix->PlayVoice(0, pop, 0.8f, false);

extern "C" {

struct VimoMixClip;   // a whole sound in memory (Mix_Chunk)
struct VimoMixMusic;  // a stream decoded while it plays (Mix_Music)

struct VimoMixer {
    // The SDL audio subsystem is the caller's: OpenAudio starts the mixer on it (stereo, the
    // platform's sample format), CloseAudio stops it and waits for SDL's audio thread.
    int (*OpenAudio)(int frequency, int chunkSize);  // 0 on success
    void (*CloseAudio)();
    // The decoders of compressed clips (OGG, MP3), loaded once the device is open.
    void (*InitDecoders)();
    void (*QuitDecoders)();
    const char* (*Error)();  // why the last call failed

    int (*AllocateVoices)(int count);            // the number of voices now available
    VimoMixClip* (*LoadClip)(const char* file);  // null on failure
    void (*FreeClip)(VimoMixClip* clip);
    VimoMixMusic* (*LoadMusic)(const char* file);  // null on failure
    void (*FreeMusic)(VimoMixMusic* music);

    // Voices are numbered from 0; -1 means every voice. Volumes are 0..1.
    int (*PlayVoice)(int voice, VimoMixClip* clip, float volume, bool loop);  // < 0 on failure
    void (*HaltVoice)(int voice);
    bool (*VoicePlaying)(int voice);
    void (*SetVoiceVolume)(int voice, float volume);
    void (*PauseVoice)(int voice);
    void (*ResumeVoice)(int voice);

    void (*PlayMusic)(VimoMixMusic* music, float volume, bool loop);
    void (*HaltMusic)();
    void (*SetMusicVolume)(float volume);
    void (*PauseMusic)();
    void (*ResumeMusic)();
    bool (*MusicPlaying)();  // false while paused
};

// The module's one exported symbol: `const VimoMixer* vimo_mixer_module(int version)`, which answers
// null when the module was built for another version of this table.
constexpr const char* kVimoMixerEntry = "vimo_mixer_module";
constexpr int kVimoMixerVersion = 1;
using VimoMixerEntryFn = const VimoMixer* (*)(int version);

}  // extern "C"
