#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/video/VideoDecoder.h"

namespace vimo {

namespace {
// How long a frame may keep the main thread waiting for the worker before the player gives up
// for that frame (it keeps the frame it shows and tries again next frame).
constexpr auto kFrameWait = std::chrono::seconds(2);
}  // namespace

VideoPlayer::~VideoPlayer() { EndWorker(); }

long long VideoPlayer::framesDecoded() const {
    std::lock_guard lock(mutex_);
    return produced_;
}

void VideoPlayer::Prepare() {
    if (!preparing_.empty() && preparing_ == url && !failed_) return;
    EndWorker();
    preparing_ = url;
    prepared_ = failed_ = playing_ = false;
    loggedFailure_ = false;
    time_ = 0;
    shownTime_ = -1;
    framesShown_ = 0;
    picture_.Clear();
    produced_ = taken_ = 0;
    quit_ = workerDone_ = false;
    workerError_.clear();
    if (url.empty()) {
        workerDone_ = true;
        workerError_ = "no file given";
        return;
    }
    frameW_ = std::max(1, width);
    frameH_ = std::max(1, height);
    worker_ = std::thread(&VideoPlayer::Worker, this, url, frameW_, frameH_);
}

void VideoPlayer::Play() { playing_ = true; }
void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
    EndWorker();
    preparing_.clear();
    prepared_ = playing_ = failed_ = false;
    picture_.Clear();
}

void VideoPlayer::EndWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Worker(std::filesystem::path file, int w, int h) {
    std::string error;
    auto decoder = VideoDecoder::Open(file, w, h, error);
    if (!decoder) {
        std::lock_guard lock(mutex_);
        workerError_ = error;
        workerDone_ = true;
        changed_.notify_all();
        return;
    }
    // The ring is made here, once: the main thread looks at a slot only after it was produced.
    for (Slot& s : ring_) s.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    {
        std::lock_guard lock(mutex_);
        workerFrameRate_ = decoder->frameRate();
    }
    for (long long k = 0;; ++k) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return quit_ || k < std::max(taken_ - 1, 0LL) + kRingSize; });
            if (quit_) return;
        }
        double seconds = 0;
        bool ok = decoder->Next(ring_[k % kRingSize].pixels.data(), seconds);
        std::lock_guard lock(mutex_);
        if (!ok) {
            workerError_ = decoder->error();
            workerDone_ = true;
            changed_.notify_all();
            return;
        }
        ring_[k % kRingSize].seconds = seconds;
        produced_ = k + 1;
        changed_.notify_all();
    }
}

void VideoPlayer::TakeDueFrames(std::unique_lock<std::mutex>& lock) {
    const Slot* due = nullptr;
    for (;;) {
        if (taken_ >= produced_ && !workerDone_) {
            // The frame after the one shown is not decoded yet: whether it is due is not known.
            if (!changed_.wait_for(lock, kFrameWait, [&] { return taken_ < produced_ || workerDone_; })) {
                Debug::LogWarning("VideoPlayer: the decoder of " + url.string() + " fell behind");
                break;
            }
        }
        if (taken_ >= produced_) break;  // the worker ended: the last frame stays
        const Slot& next = ring_[taken_ % kRingSize];
        if (next.seconds > time_ + 1e-9) break;
        due = &next;
        ++taken_;
        changed_.notify_all();  // the frame shown before is the worker's again
    }
    if (due) {
        picture_.Set(due->pixels.data(), frameW_, frameH_);
        shownTime_ = due->seconds;
        ++framesShown_;
    }
}

double VideoPlayer::SecondsUntilUpdateDue() const {
    // The decoder's thread hands frames over only when looked at.
    return preparing_.empty() ? kNeverDue : kUpdatePollSeconds;
}

void VideoPlayer::Update() {
    if (preparing_.empty()) return;
    std::unique_lock lock(mutex_);
    if (!prepared_) {
        if (produced_ > 0) {
            prepared_ = true;
            frameRate_ = workerFrameRate_;
            TakeDueFrames(lock);  // the first frame, due at 0
        } else if (workerDone_ && !failed_) {
            failed_ = true;
            if (!loggedFailure_) {
                loggedFailure_ = true;
                Debug::LogError("VideoPlayer: cannot play " + preparing_.string() + ": " + workerError_);
            }
        }
        return;
    }
    if (!playing_) return;
    // Nobody looked at the last frames (no renderer, or the picture is not on screen): no time passes,
    // so nothing more is decoded.
    if (!advanceUndrawn && picture_.drawnFrame() < runtime().time.frameCount - 2) return;
    time_ += runtime().time.deltaTime;
    TakeDueFrames(lock);
}

}  // namespace vimo
