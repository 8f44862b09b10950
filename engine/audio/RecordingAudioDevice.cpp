/*
 * Turns audio calls into a list of events instead of sound. The overridden hooks keep a few flags
 * for what would be sounding, and nearly all of them pass an event to Record, which stamps it with
 * the clock and frame and appends it. The flags answer the playing queries and the list answers
 * Find and Heard, so with event keeping off the first still work while the list stops growing.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include "engine/core/Log.h"

namespace vimo {

// There is no default case, so a compiler's switch warning can point out a kind added to the enum
// but not here. A value outside the enum gives "?".
const char* ToString(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Play:
            return "Play";
        case AudioEvent::Start:
            return "Start";
        case AudioEvent::OneShot:
            return "OneShot";
        case AudioEvent::Stop:
            return "Stop";
        case AudioEvent::Volume:
            return "Volume";
        case AudioEvent::Music:
            return "Music";
        case AudioEvent::MusicVolume:
            return "MusicVolume";
        case AudioEvent::MusicPause:
            return "MusicPause";
        case AudioEvent::MusicResume:
            return "MusicResume";
        case AudioEvent::MusicStop:
            return "MusicStop";
        case AudioEvent::PauseAll:
            return "PauseAll";
        case AudioEvent::ResumeAll:
            return "ResumeAll";
    }
    return "?";
}

RecordingAudioDevice::RecordingAudioDevice(std::optional<std::filesystem::path> assetsRoot)
    : root_(std::move(assetsRoot)) {}

// Without a root every name counts as found. With one, a name that carries an extension is tried
// as it stands first, then with each known extension appended.
bool RecordingAudioDevice::Exists(const std::string& clip) {
    if (!root_) return true;
    std::filesystem::path base = *root_ / clip;
    std::error_code ec;
    bool found = base.has_extension() && std::filesystem::is_regular_file(base, ec);
    for (const char* ext : {".wav", ".ogg", ".mp3"}) {
        if (found) break;
        std::filesystem::path p = base;
        // Appends rather than replaces, so "Sounds/pop.v2" looks for "Sounds/pop.v2.wav".
        p += ext;
        found = std::filesystem::is_regular_file(p, ec);
    }
    if (!found && missingLogged_.insert(clip).second)
        Debug::LogError("Audio: cannot play clip " + clip + " (no .wav, .ogg or .mp3 under " +
                        root_->string() + ")");
    return found;
}

bool RecordingAudioDevice::LoadClip(std::string_view name) { return Exists(std::string(name)); }

// Time and frame are filled in here, so callers leave them out. With keeping off the event is
// dropped, but its fields were already evaluated, so a missing clip is still logged.
void RecordingAudioDevice::Record(AudioEvent e) {
    if (!keepEvents_) return;
    e.time = Now();
    e.frame = Frame();
    events_.push_back(std::move(e));
}

// The file is checked when the play is asked for, so a missing clip with a 0.5 s delay is logged
// at once; DoPlay checks again when the sound would begin.
void RecordingAudioDevice::OnPlayRequested(int channel, const std::string& clip, float volume, float delay,
                                           bool loop) {
    Record({.kind = AudioEvent::Play,
            .channel = channel,
            .clip = clip,
            .volume = volume,
            .delay = delay,
            .loop = loop,
            .found = Exists(clip)});
}

void RecordingAudioDevice::DoPlay(int channel, const std::string& clip, float volume, bool loop) {
    bool found = Exists(clip);
    playing_[channel] = found;
    Record({.kind = AudioEvent::Start,
            .channel = channel,
            .clip = clip,
            .volume = volume,
            .loop = loop,
            .found = found});
}

// Leaves no event; a Stop event comes only from DoStop.
void RecordingAudioDevice::DoStopMain(int channel) { playing_[channel] = false; }

// playing_ is left as it is, so DoIsPlaying reflects only what DoPlay started.
void RecordingAudioDevice::DoPlayOneShot(int channel, const std::string& clip, float volume) {
    Record({.kind = AudioEvent::OneShot,
            .channel = channel,
            .clip = clip,
            .volume = volume,
            .found = Exists(clip)});
}

void RecordingAudioDevice::DoStop(int channel) {
    playing_[channel] = false;
    Record({.kind = AudioEvent::Stop, .channel = channel});
}

void RecordingAudioDevice::DoSetVolume(int channel, float volume) {
    Record({.kind = AudioEvent::Volume, .channel = channel, .volume = volume});
}

bool RecordingAudioDevice::DoIsPlaying(int channel) const { return playing_[channel]; }

void RecordingAudioDevice::DoPlayMusic(const std::string& clip, float volume, bool loop) {
    bool found = Exists(clip);
    musicPlaying_ = found;
    // New music starts unpaused, even when the previous one was paused.
    musicPaused_ = false;
    Record({.kind = AudioEvent::Music, .clip = clip, .volume = volume, .loop = loop, .found = found});
}

void RecordingAudioDevice::DoSetMusicVolume(float volume) {
    Record({.kind = AudioEvent::MusicVolume, .volume = volume});
}

void RecordingAudioDevice::DoPauseMusic(bool paused) {
    musicPaused_ = paused;
    Record({.kind = paused ? AudioEvent::MusicPause : AudioEvent::MusicResume});
}

void RecordingAudioDevice::DoStopMusic() {
    musicPlaying_ = false;
    Record({.kind = AudioEvent::MusicStop});
}

// Two flags, so a pause keeps musicPlaying_ for the resume, and a resume after a stop does not
// bring the music back.
bool RecordingAudioDevice::DoIsMusicPlaying() const { return musicPlaying_ && !musicPaused_; }

void RecordingAudioDevice::DoPauseAll(bool paused) {
    Record({.kind = paused ? AudioEvent::PauseAll : AudioEvent::ResumeAll});
}

// An empty clip matches every clip. The events are copied, so the result outlives ClearEvents.
std::vector<AudioEvent> RecordingAudioDevice::Find(AudioEvent::Kind kind, std::string_view clip) const {
    std::vector<AudioEvent> out;
    for (const auto& e : events_)
        if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
    return out;
}

// Reads Start rather than Play, so a delayed clip appears where it began: "a" asked with a delay,
// then one-shot "b" at once, gives b, a.
std::vector<std::string> RecordingAudioDevice::Heard() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if ((e.kind == AudioEvent::Start || e.kind == AudioEvent::OneShot) && e.found) out.push_back(e.clip);
    return out;
}

}  // namespace vimo
