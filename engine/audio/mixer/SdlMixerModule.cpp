// The module vimo_sdl_mixer.so: the VimoMixer table over SDL_mixer (see engine/audio/MixerModule.h).
// It is loaded into a process that already holds SDL2, and shares that SDL2 with it.
#include <SDL_mixer.h>

#include "engine/audio/MixerModule.h"

namespace {

// Clamps first, because SDL_mixer takes a negative volume as a query and would leave the level
// unchanged. Adding 0.5 rounds to the nearest step: 0.55 * 128 = 70.4 becomes 70.
int MixVolume(float v) {
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

// VimoMixClip and VimoMixMusic are only handles: the Load entries cast SDL_mixer's pointers to
// them and these two cast back. What a Load entry returns is released by the matching Free entry.
Mix_Chunk* Chunk(VimoMixClip* clip) { return reinterpret_cast<Mix_Chunk*>(clip); }
Mix_Music* Music(VimoMixMusic* music) { return reinterpret_cast<Mix_Music*>(music); }

// The lambdas capture nothing, so they convert to plain function pointers.
const VimoMixer kMixer = {
    .OpenAudio = [](int frequency,
                    int chunkSize) { return Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, chunkSize); },
    .CloseAudio = [] { Mix_CloseAudio(); },
    .InitDecoders = [] { Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); },
    .QuitDecoders = [] { Mix_Quit(); },
    .Error = [] { return Mix_GetError(); },

    .AllocateVoices = [](int count) { return Mix_AllocateChannels(count); },
    .LoadClip = [](const char* file) { return reinterpret_cast<VimoMixClip*>(Mix_LoadWAV(file)); },
    .FreeClip = [](VimoMixClip* clip) { Mix_FreeChunk(Chunk(clip)); },
    .LoadMusic = [](const char* file) { return reinterpret_cast<VimoMixMusic*>(Mix_LoadMUS(file)); },
    .FreeMusic = [](VimoMixMusic* music) { Mix_FreeMusic(Music(music)); },

    .PlayVoice =
        [](int voice, VimoMixClip* clip, float volume, bool loop) {
            // Set before playing, so the clip starts at its own level. The voice must be a
            // definite number: -1 would change the volume of all channels.
            Mix_Volume(voice, MixVolume(volume));
            return Mix_PlayChannel(voice, Chunk(clip), loop ? -1 : 0);
        },
    .HaltVoice = [](int voice) { Mix_HaltChannel(voice); },
    .VoicePlaying = [](int voice) { return Mix_Playing(voice) != 0; },
    .SetVoiceVolume = [](int voice, float volume) { Mix_Volume(voice, MixVolume(volume)); },
    .PauseVoice = [](int voice) { Mix_Pause(voice); },
    .ResumeVoice = [](int voice) { Mix_Resume(voice); },

    .PlayMusic =
        [](VimoMixMusic* music, float volume, bool loop) {
            Mix_VolumeMusic(MixVolume(volume));
            // Music counts plays, so once is 1, where PlayVoice passes 0 repeats.
            Mix_PlayMusic(Music(music), loop ? -1 : 1);
        },
    .HaltMusic = [] { Mix_HaltMusic(); },
    .SetMusicVolume = [](float volume) { Mix_VolumeMusic(MixVolume(volume)); },
    .PauseMusic = [] { Mix_PauseMusic(); },
    .ResumeMusic = [] { Mix_ResumeMusic(); },
    .MusicPlaying = [] { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; },
};

}  // namespace

// The C linkage keeps the name unmangled for lookup by string. Any other version gets null, so a
// caller never reads a table laid out differently from its own header.
extern "C" __attribute__((visibility("default"))) const VimoMixer* vimo_mixer_module(int version) {
    return version == kVimoMixerVersion ? &kMixer : nullptr;
}
