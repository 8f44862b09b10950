/*
 * Turns requests for channels and music into calls on the Do... methods a derived device supplies.
 * A delayed play waits in pending_ with a due time on the clock Now() reads; LateUpdate passes
 * that clock to Tick, which hands the plays that have come due to DoPlay. Two flags, paused_ for
 * everything and musicPaused_ for music alone, decide together whether music runs. The runtime is
 * not owned: Attach, Detach and a teardown callback keep runtime_ valid, and without one the clock
 * stands at lastTick_.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vimo {

namespace {
// Delays are sums of float frame steps; a play due within this much of a frame's start is due.
constexpr double kDueSlack = 1e-6;

float Clamp01f(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

AudioDevice::AudioDevice() : self_(std::make_shared<AudioDevice*>(this)) {
    std::fill(std::begin(volumes_), std::end(volumes_), 1.f);
}

AudioDevice::~AudioDevice() {
    Detach();
    *self_ = nullptr;
}

void AudioDevice::Attach(Runtime& runtime) {
    if (runtime_ == &runtime) return;
    Detach();
    runtime_ = &runtime;
    runtime.AddSystem(this);
    runtime.SetService<AudioDevice>(this);
    std::weak_ptr<AudioDevice*> weak = self_;
    Runtime* rt = &runtime;
    // Detach does not withdraw this callback, so it may run after the device is gone or has moved
    // to another runtime; the weak pointer covers the first case, the comparison with rt the
    // second.
    runtime.OnTeardown([weak, rt] {
        if (auto self = weak.lock(); self && *self && (*self)->runtime_ == rt) (*self)->runtime_ = nullptr;
    });
}

void AudioDevice::Detach() {
    if (!runtime_) return;
    runtime_->RemoveSystem(this);
    if (runtime_->GetService<AudioDevice>() == this) runtime_->SetService<AudioDevice>(nullptr);
    // Now() answers with this from here on, so due times already in pending_ keep their meaning.
    lastTick_ = runtime_->time.unscaledTime;
    runtime_ = nullptr;
}

double AudioDevice::Now() const { return runtime_ ? runtime_->time.unscaledTime : lastTick_; }

long long AudioDevice::Frame() const { return runtime_ ? runtime_->time.frameCount : 0; }

bool AudioDevice::ValidChannel(int channel) {
    if (channel >= 0 && channel < kMaxChannels) return true;
    // One line per bad number is enough to find the caller.
    if (badChannelsLogged_.insert(channel).second) {
        Debug::LogError("Audio: channel " + std::to_string(channel) + " is out of range 0.." +
                        std::to_string(kMaxChannels - 1) + "; the sound is dropped");
    }
    return false;
}

void AudioDevice::OnPlayRequested(int, const std::string&, float, float, bool) {}

void AudioDevice::Play(int channel, std::string_view clip, float volume, float delay, bool loop) {
    if (!ValidChannel(channel)) return;
    std::string name(clip);
    volume = Clamp01f(volume);
    volumes_[channel] = volume;
    delay = std::max(0.f, delay);
    OnPlayRequested(channel, name, volume, delay, loop);
    // A channel holds one clip: a new Play replaces a pending one and cuts the one playing.
    std::erase_if(pending_, [channel](const Pending& p) { return p.channel == channel; });
    DoStopMain(channel);
    // While paused even a play without delay is queued, because Tick starts nothing until
    // PauseAll(false).
    if (delay <= 0 && !paused_) {
        DoPlay(channel, name, volume, loop);
        return;
    }
    pending_.push_back({channel, std::move(name), volume, loop, Now() + delay});
}

void AudioDevice::PlayOneShot(int channel, std::string_view clip, float volume) {
    if (!ValidChannel(channel)) return;
    if (paused_) return;
    DoPlayOneShot(channel, std::string(clip), Clamp01f(volume));
}

void AudioDevice::Stop(int channel) {
    if (!ValidChannel(channel)) return;
    std::erase_if(pending_, [channel](const Pending& p) { return p.channel == channel; });
    DoStop(channel);
}

void AudioDevice::SetVolume(int channel, float volume) {
    if (!ValidChannel(channel)) return;
    volume = Clamp01f(volume);
    volumes_[channel] = volume;
    // A waiting play carries its own volume and would otherwise start at the old one.
    for (auto& p : pending_)
        if (p.channel == channel) p.volume = volume;
    DoSetVolume(channel, volume);
}

float AudioDevice::Volume(int channel) const {
    return channel >= 0 && channel < kMaxChannels ? volumes_[channel] : 0.f;
}

bool AudioDevice::IsPlaying(int channel) const {
    if (channel < 0 || channel >= kMaxChannels) return false;
    for (const auto& p : pending_)
        if (p.channel == channel) return true;
    return DoIsPlaying(channel);
}

void AudioDevice::PlayMusic(std::string_view clip, float volume, bool loop) {
    musicPaused_ = false;
    DoPlayMusic(std::string(clip), Clamp01f(volume), loop);
    // Music asked for during a global pause is started and held at once, so that PauseAll(false)
    // can let it go on.
    if (paused_) DoPauseMusic(true);
}

void AudioDevice::SetMusicVolume(float volume) { DoSetMusicVolume(Clamp01f(volume)); }

void AudioDevice::PauseMusic() {
    musicPaused_ = true;
    DoPauseMusic(true);
}

void AudioDevice::ResumeMusic() {
    musicPaused_ = false;
    // Under a global pause just the flag is cleared; PauseAll(false) sees that and resumes the
    // music.
    if (!paused_) DoPauseMusic(false);
}

void AudioDevice::StopMusic() {
    musicPaused_ = false;
    DoStopMusic();
}

bool AudioDevice::IsMusicPlaying() const { return !paused_ && !musicPaused_ && DoIsMusicPlaying(); }

void AudioDevice::PauseAll(bool paused) {
    // A repeated PauseAll(true) would move pausedAt_ forward and shorten the shift below.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausedAt_ = Now();
    } else {
        // Pending delays resume where they stopped.
        double shift = Now() - pausedAt_;
        // A play due at 10.5 when the pause began at 10 is due at 15.5 after resuming at 15.
        for (auto& p : pending_) p.due += shift;
    }
    DoPauseAll(paused);
    if (!musicPaused_) DoPauseMusic(paused);
}

void AudioDevice::Tick(double now) {
    lastTick_ = now;
    if (paused_ || pending_.empty()) return;
    // Due plays are moved out first, so pending_ is not being walked while DoPlay runs.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.due > now + kDueSlack) return false;
        due.push_back(std::move(p));
        return true;
    });
    // One long step can release several plays: they start in due order, and equal times keep the
    // order they were asked in.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& p : due) DoPlay(p.channel, p.clip, p.volume, p.loop);
}

void AudioDevice::LateUpdate() { Tick(Now()); }

double AudioDevice::SecondsUntilUpdateDue() const {
    if (paused_) return kNeverDue;
    double due = kNeverDue;
    for (const Pending& p : pending_) due = std::min(due, p.due);
    return std::max(due - Now(), 0.0);
}

}  // namespace vimo
