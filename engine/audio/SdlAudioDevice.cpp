/*
 * Plays the base class's requests through the function table of a mixer module loaded at run time.
 * The device opens either in the constructor or on a thread started by the first LateUpdate; until
 * that thread is done, requests are stored as closures, and Flush later joins it and replays them
 * in order on the calling thread. Each sound takes an idle mixer voice, and `owner` and
 * `mainVoice` map voices back to channels. When the module or the device cannot be opened, `open`
 * stays false and requests play nothing. Clips must be freed before the mixer closes, and the
 * opener joined before Impl goes away.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "engine/audio/MixerModule.h"
#include "engine/core/Log.h"
#include "engine/services/InstallLayout.h"

namespace vimo {

namespace {
// Tried in this order, so a .wav wins over an .ogg of the same name.
constexpr const char* kExtensions[] = {".wav", ".ogg", ".mp3"};

// Where the mixer module is looked for: beside the executable, in the installed game's library
// folder relative to it, then where this build put it (the build tree's binaries and tests).
std::vector<std::filesystem::path> MixerModuleCandidates() {
    return ModuleCandidates(ExecutableDir(), VIMO_MIXER_MODULE_NAME, VIMO_MIXER_MODULE_PATH);
}

// The mixer's functions, or null with `error` naming each file tried and why it failed. The module
// stays loaded for the rest of the process (never dlclose'd): SDL's audio thread may still be
// running its code when the device is abandoned at exit.
const VimoMixer* LoadMixer(const std::filesystem::path& chosen, std::string& error) {
    // A module named in the options replaces the whole search; there is no falling back to the
    // usual places.
    std::vector<std::filesystem::path> files =
        chosen.empty() ? MixerModuleCandidates() : std::vector<std::filesystem::path>{chosen};
    for (const auto& file : files) {
        std::string why;
        // RTLD_NOW makes an unresolved library symbol fail here, where the next file can be tried,
        // instead of at the first call; RTLD_LOCAL keeps the module's symbols out of later lookups
        // by other libraries.
        if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            auto entry = reinterpret_cast<VimoMixerEntryFn>(dlsym(module, kVimoMixerEntry));
            if (const VimoMixer* mixer = entry ? entry(kVimoMixerVersion) : nullptr) return mixer;
            // The reason is copied before dlclose, which may replace the text dlerror returns.
            why = entry ? "built for another version" : dlerror();
            dlclose(module);
        } else {
            why = dlerror();
        }
        if (!error.empty()) error += "; ";
        error += file.string() + ": " + why;
    }
    return nullptr;
}
}  // namespace

// The device's state, shared with the opener thread. While Busy() holds, that thread owns what
// Open writes (mix, open, driver, owner, mainVoice), and the other side keeps to the deferred
// requests and their flags.
struct SdlAudioDevice::Impl {
    std::filesystem::path root;
    Options options;
    bool open = false;
    bool sdlAudio = false;    // we hold a reference on SDL's audio subsystem
    bool directInit = false;  // we switched SDL's audio driver ourselves
    std::string driver;
    const VimoMixer* mix = nullptr;  // loaded by Open; set whenever `open` is
    // Clips by requested name; a null entry marks one that did not load, so it is not tried again.
    std::map<std::string, VimoMixClip*> chunks;
    std::map<std::string, VimoMixMusic*> music;
    std::set<std::string> reported;
    std::vector<int> owner;  // per mixer voice: the channel that started it, -1 for none
    // The voice of each channel's latest Play, -1 for none. The voice may since have ended and
    // gone to another channel, so check `owner` before using it.
    int mainVoice[AudioDevice::kMaxChannels];
    bool abandoned = false;

    // Background opening: requests made meanwhile wait in `deferred` and are replayed in order.
    std::thread opener;
    // Set as the opener's last act: whoever reads true also sees everything Open wrote.
    std::atomic<bool> openerDone{false};
    bool opening = false;      // opener started or about to be, not yet joined
    bool startOpener = false;  // the first LateUpdate starts it
    std::vector<std::function<void()>> deferred;
    // What DoIsPlaying answers while requests wait: the latest deferred play or stop on the
    // channel decides.
    bool deferredPlaying[AudioDevice::kMaxChannels] = {};
    bool deferredMusic = false;

    // The opening has not finished (or not even started): requests wait.
    bool Busy() const { return opening && !openerDone; }

    // Waits for the opening (opening here at once if the thread never started).
    void Settle() {
        // Leaves `deferred` alone: Flush replays it, while Close drops it. If the thread is still
        // running, the join blocks until Open returns.
        if (!opening) return;
        if (startOpener) {
            startOpener = false;
            Open();
            openerDone = true;
        }
        if (opener.joinable()) opener.join();
        opening = false;
    }

    // Finds the file for a clip name, or gives an empty path. A name that already has an extension
    // is tried as it stands first; the extensions are then appended, not substituted, so
    // "Sounds/v1.2" can find "Sounds/v1.2.wav". The error code keeps a file system failure from
    // throwing.
    std::filesystem::path File(std::string_view name) const {
        std::filesystem::path base = root / std::filesystem::path(std::string(name));
        std::error_code ec;
        if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
        for (const char* ext : kExtensions) {
            std::filesystem::path p = base;
            p += ext;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        return {};
    }

    void Report(const std::string& name, const std::string& why) {
        if (reported.insert(name).second)
            Debug::LogError("Audio: cannot play clip " + name + " (" + why + ")");
    }

    bool OpenMixer(std::string& error) {
        if (mix->OpenAudio(options.frequency, 1024) != 0) {
            error = mix->Error();
            return false;
        }
        const char* current = SDL_GetCurrentAudioDriver();
        driver = current ? current : "";
        return true;
    }

    // SDL's audio may already be up (the backend's SDL_Init); a driver named in the options, or
    // the dummy one, is then switched in with SDL_AudioInit.
    void Open() {
        // May run on the opener thread, so it must not touch the deferred requests. On failure
        // `owner` stays empty and `open` false.
        std::fill(std::begin(mainVoice), std::end(mainVoice), -1);
        std::string error;
        mix = LoadMixer(options.mixerModule, error);
        if (!mix) {
            // Without the module SDL's audio is never touched: nothing could play on it.
            Debug::LogWarning("Audio: cannot load the sound module (" + error + "); running silent");
            return;
        }
        const bool named = !options.driver.empty();
        // The hint is in force just for this one call; left set, it would also steer later starts
        // of SDL audio in the process.
        if (named) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
        sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (named) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        bool ready = sdlAudio;
        if (!ready) error = SDL_GetError();
        const char* current = SDL_GetCurrentAudioDriver();
        // If audio was already up, SDL_InitSubSystem merely counts another reference and the old
        // driver stays, so the running driver's name is compared with the wanted one.
        if (ready && named && (!current || options.driver != current)) {
            ready = SDL_AudioInit(options.driver.c_str()) == 0;
            directInit = true;
            if (!ready) error = SDL_GetError();
        }
        open = ready && OpenMixer(error);
        if (!open && options.fallbackToDummy) {
            std::string dummyError;
            bool dummy = false;
            // With the subsystem up, another init would not change the driver, so it is switched
            // directly.
            if (SDL_WasInit(SDL_INIT_AUDIO)) {
                dummy = SDL_AudioInit("dummy") == 0;
                directInit = true;
            } else {
                // SDL_mixer starts the subsystem itself when it is down, so bring it up properly.
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                dummy = sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            }
            if (!dummy)
                dummyError = SDL_GetError();
            else
                open = OpenMixer(dummyError);
            if (open) {
                Debug::LogWarning("Audio: no sound device (" + error + "); mixing into the dummy driver");
            } else {
                Debug::LogWarning("Audio: no sound device (" + error + "), not even the dummy driver (" +
                                  dummyError + "); running silent");
            }
        } else if (!open) {
            Debug::LogWarning("Audio: no sound device (" + error + "); running silent");
        }
        if (!open) {
            driver.clear();
            return;
        }
        mix->InitDecoders();
        // The mixer may grant fewer voices than asked; sizing `owner` by its answer keeps every
        // index a real voice.
        owner.assign(static_cast<size_t>(mix->AllocateVoices(options.mixChannels)), -1);
    }

    // Undoes Open in reverse: join the opener, free clips while the mixer can still halt them,
    // close the mixer, then give up SDL's audio. Requests still deferred are dropped. After
    // AbandonAtExit nothing of SDL is touched.
    void Close() {
        if (startOpener) opening = startOpener = false;  // never started: nothing to open or close
        Settle();
        if (abandoned) return;
        if (open) {
            FreeClips();
            mix->CloseAudio();
            mix->QuitDecoders();
            open = false;
        }
        // A counted reference is given back through the subsystem, which leaves audio running for
        // its other users; without one, a driver started directly is shut down directly.
        if (sdlAudio)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else if (directInit)
            SDL_AudioQuit();
        sdlAudio = directInit = false;
    }

    // Halting takes SDL's audio lock: once it returns no voice reads a clip, so they can go.
    void FreeClips() {
        mix->HaltVoice(-1);
        mix->HaltMusic();
        for (auto& [n, c] : chunks)
            if (c) mix->FreeClip(c);
        for (auto& [n, m] : music)
            if (m) mix->FreeMusic(m);
        chunks.clear();
        music.clear();
    }

    // Loads a clip once and keeps it until FreeClips. Failures are stored as null too, so a
    // missing file costs one search and one log line however often it is played.
    VimoMixClip* Chunk(const std::string& name) {
        if (auto it = chunks.find(name); it != chunks.end()) return it->second;
        VimoMixClip* chunk = nullptr;
        std::filesystem::path file = File(name);
        if (file.empty()) {
            Report(name, "no .wav, .ogg or .mp3 under " + root.string());
        } else if (open) {
            chunk = mix->LoadClip(file.c_str());
            if (!chunk) Report(name, file.string() + ": " + mix->Error());
        }
        chunks[name] = chunk;
        return chunk;
    }

    // Gives the lowest idle voice. It asks the mixer and not `owner`, since a sound that ends by
    // itself leaves its channel number behind there.
    int FreeVoice() const {
        for (size_t v = 0; v < owner.size(); ++v)
            if (!mix->VoicePlaying(static_cast<int>(v))) return static_cast<int>(v);
        return -1;
    }

    // Suppose channel 2's Play gets voice 0 and a one-shot on it voice 1: both owners are 2 and
    // mainVoice[2] is 0. DoStopMain then halts voice 0 alone, while DoStop halts both.
    void Start(int channel, VimoMixClip* chunk, float volume, bool loop, bool main) {
        int v = FreeVoice();
        if (v < 0) return;  // every voice busy: a burst of one-shots loses its latest
        if (mix->PlayVoice(v, chunk, volume, loop) < 0) return;
        owner[static_cast<size_t>(v)] = channel;
        if (main) mainVoice[channel] = v;
    }
};

SdlAudioDevice::SdlAudioDevice(std::filesystem::path assetsRoot)
    : SdlAudioDevice(std::move(assetsRoot), Options{}) {}

SdlAudioDevice::SdlAudioDevice(std::filesystem::path assetsRoot, Options options)
    : impl_(std::make_unique<Impl>()) {
    impl_->root = std::move(assetsRoot);
    impl_->options = std::move(options);
    // A driver named in the options is opened here and now, even when background opening was asked
    // for.
    if (impl_->options.openInBackground && impl_->options.driver.empty()) {
        impl_->opening = impl_->startOpener = true;
        // Open fills this as well, but if the device is closed or abandoned before the thread
        // starts, Open does not run and a later stop would read garbage.
        std::fill(std::begin(impl_->mainVoice), std::end(impl_->mainVoice), -1);
    } else {
        impl_->Open();
    }
}

void SdlAudioDevice::LateUpdate() {
    if (impl_->startOpener) {
        impl_->startOpener = false;
        // The thread holds a bare Impl pointer; Close joins it before Impl is destroyed.
        impl_->opener = std::thread([impl = impl_.get()] {
            impl->Open();
            impl->openerDone = true;
        });
    }
    // Before the base's LateUpdate, so requests that waited run ahead of delayed plays coming due
    // in this frame.
    if (impl_->opening && impl_->openerDone) Flush();
    AudioDevice::LateUpdate();
}

// Stores the request and returns true while the device is opening; false tells the caller to carry
// on itself. Callers pass a closure that calls the same method again with copied arguments, and on
// replay `opening` is already false, so that call goes straight through.
bool SdlAudioDevice::Pending(std::function<void()> request) {
    if (impl_->Busy()) {
        impl_->deferred.push_back(std::move(request));
        return true;
    }
    if (impl_->opening) Flush();  // just finished: what waited goes first
    return false;
}

// Blocks until the opening is over, and opens on this thread if the opener was not started yet.
// Settle clears `opening` before the replay; otherwise the replayed requests would come back here.
void SdlAudioDevice::Flush() const {
    if (!impl_->opening) return;
    impl_->Settle();
    auto requests = std::exchange(impl_->deferred, {});
    std::fill(std::begin(impl_->deferredPlaying), std::end(impl_->deferredPlaying), false);
    impl_->deferredMusic = false;
    for (auto& r : requests) r();
}

// True when the deferred flags must serve as the answer because the mixer cannot be asked yet;
// otherwise the waiting requests have been replayed and the mixer's own state counts.
bool SdlAudioDevice::Answered() const {
    if (impl_->Busy()) return true;
    Flush();
    return false;
}

// Halts and frees the sounds but leaves the mixer and SDL's audio open, and marks Impl so that
// Close skips them too. An opening that has not started is cancelled; one under way is waited for.
// Later requests find `open` false and do nothing.
void SdlAudioDevice::AbandonAtExit() {
    if (impl_->startOpener) impl_->opening = impl_->startOpener = false;
    Flush();
    if (impl_->open) impl_->FreeClips();
    impl_->abandoned = true;
    impl_->open = false;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Leaves the runtime first, so it cannot call LateUpdate on a device whose mixer is closing.
    Detach();
    impl_->Close();
}

// Waits for a background opening, since the answer is not known before; so does driver().
bool SdlAudioDevice::silent() const {
    Flush();
    return !impl_->open;
}
const std::string& SdlAudioDevice::driver() const {
    Flush();
    return impl_->driver;
}
std::filesystem::path SdlAudioDevice::ClipFile(std::string_view name) const { return impl_->File(name); }

bool SdlAudioDevice::LoadClip(std::string_view name) {
    std::string n(name);
    if (impl_->Busy()) {
        // While opening, the answer rests on the file's existence alone; a clip that exists but
        // cannot be decoded is reported when the load is replayed.
        bool found = !impl_->File(n).empty();
        if (found) Pending([this, n] { impl_->Chunk(n); });
        return found;
    }
    // A silent device still answers whether the file exists, so a machine without sound does not
    // make every clip look missing.
    if (!impl_->open) {
        if (impl_->File(n).empty()) impl_->Report(n, "no .wav, .ogg or .mp3 under " + impl_->root.string());
        return !impl_->File(n).empty();
    }
    return impl_->Chunk(n) != nullptr;
}

void SdlAudioDevice::DoPlay(int channel, const std::string& clip, float volume, bool loop) {
    if (Pending([=, this] { DoPlay(channel, clip, volume, loop); })) {
        impl_->deferredPlaying[channel] = true;
        return;
    }
    if (!impl_->open) return;
    // A clip that cannot be loaded starts nothing; Chunk has already reported it.
    if (VimoMixClip* c = impl_->Chunk(clip)) {
        DoStopMain(channel);
        impl_->Start(channel, c, volume, loop, true);
    }
}

void SdlAudioDevice::DoStopMain(int channel) {
    if (Pending([=, this] { DoStopMain(channel); })) {
        impl_->deferredPlaying[channel] = false;
        return;
    }
    int& v = impl_->mainVoice[channel];
    // Without the owner test, a voice that ended and was taken by another channel would be cut
    // here.
    if (impl_->open && v >= 0 && impl_->owner[static_cast<size_t>(v)] == channel) {
        impl_->mix->HaltVoice(v);
        impl_->owner[static_cast<size_t>(v)] = -1;
    }
    v = -1;
}

void SdlAudioDevice::DoPlayOneShot(int channel, const std::string& clip, float volume) {
    if (Pending([=, this] { DoPlayOneShot(channel, clip, volume); })) {
        impl_->deferredPlaying[channel] = true;
        return;
    }
    if (!impl_->open) return;
    if (VimoMixClip* c = impl_->Chunk(clip)) impl_->Start(channel, c, volume, false, false);
}

void SdlAudioDevice::DoStop(int channel) {
    if (Pending([=, this] { DoStop(channel); })) {
        impl_->deferredPlaying[channel] = false;
        return;
    }
    impl_->mainVoice[channel] = -1;
    if (!impl_->open) return;
    // Covers the main clip and the one-shots alike, as both carry the channel in `owner`.
    for (size_t v = 0; v < impl_->owner.size(); ++v)
        if (impl_->owner[v] == channel) {
            impl_->mix->HaltVoice(static_cast<int>(v));
            impl_->owner[v] = -1;
        }
}

void SdlAudioDevice::DoSetVolume(int channel, float volume) {
    if (Pending([=, this] { DoSetVolume(channel, volume); })) return;
    if (!impl_->open) return;
    for (size_t v = 0; v < impl_->owner.size(); ++v)
        if (impl_->owner[v] == channel) impl_->mix->SetVoiceVolume(static_cast<int>(v), volume);
}

bool SdlAudioDevice::DoIsPlaying(int channel) const {
    if (Answered()) return impl_->deferredPlaying[channel];
    if (!impl_->open) return false;
    // Both tests are needed: a finished sound keeps its owner until the voice is reused, and a
    // sounding voice may belong to another channel.
    for (size_t v = 0; v < impl_->owner.size(); ++v)
        if (impl_->owner[v] == channel && impl_->mix->VoicePlaying(static_cast<int>(v))) return true;
    return false;
}

void SdlAudioDevice::DoPlayMusic(const std::string& clip, float volume, bool loop) {
    if (Pending([=, this] { DoPlayMusic(clip, volume, loop); })) {
        impl_->deferredMusic = true;
        return;
    }
    if (!impl_->open) {
        if (impl_->File(clip).empty())
            impl_->Report(clip, "no .wav, .ogg or .mp3 under " + impl_->root.string());
        return;
    }
    // Streams are kept per name and reused. A failed load leaves null here, which `!m` treats as
    // not loaded, so unlike a clip it is tried again at the next request.
    VimoMixMusic*& m = impl_->music[clip];
    if (!m) {
        std::filesystem::path file = impl_->File(clip);
        if (file.empty()) {
            impl_->Report(clip, "no .wav, .ogg or .mp3 under " + impl_->root.string());
            return;
        }
        m = impl_->mix->LoadMusic(file.c_str());
        if (!m) {
            impl_->Report(clip, file.string() + ": " + impl_->mix->Error());
            return;
        }
    }
    impl_->mix->PlayMusic(m, volume, loop);
}

void SdlAudioDevice::DoSetMusicVolume(float volume) {
    if (Pending([=, this] { DoSetMusicVolume(volume); })) return;
    if (impl_->open) impl_->mix->SetMusicVolume(volume);
}

void SdlAudioDevice::DoPauseMusic(bool paused) {
    if (Pending([=, this] { DoPauseMusic(paused); })) return;
    if (!impl_->open) return;
    if (paused)
        impl_->mix->PauseMusic();
    else
        impl_->mix->ResumeMusic();
}

void SdlAudioDevice::DoStopMusic() {
    if (Pending([this] { DoStopMusic(); })) {
        impl_->deferredMusic = false;
        return;
    }
    if (impl_->open) impl_->mix->HaltMusic();
}

bool SdlAudioDevice::DoIsMusicPlaying() const {
    if (Answered()) return impl_->deferredMusic;
    return impl_->open && impl_->mix->MusicPlaying();
}

void SdlAudioDevice::DoPauseAll(bool paused) {
    if (Pending([=, this] { DoPauseAll(paused); })) return;
    if (!impl_->open) return;
    if (paused)
        impl_->mix->PauseVoice(-1);
    else
        impl_->mix->ResumeVoice(-1);
}

}  // namespace vimo
