#pragma once
// Plays a local video file into a picture that a RawImage draws, looping, on the runtime's clock.
//
//     auto* player = node->AddComponent<VideoPlayer>();
//     player->url = path;  player->width = 240;  player->height = 240;
//     player->Prepare();                  // opens and decodes on a thread of its own
//     ... once player->isPrepared():
//     rawImage->texture = &player->texture();
//     player->Play();
//
// A worker thread decodes ahead into a small ring of frame buffers made once when the file opens;
// each Update on the main thread advances the play time by the frame's delta and shows the latest
// frame that is due, handing the buffers it passes back to the worker. Nothing is allocated per
// frame. When the frame due next is not decoded yet, Update waits for it (the worker is far ahead in
// practice), so a run with a fixed step shows the same frames every time. Time stands still while
// the player is paused, disabled or the app is in the background (the runtime does not step then).
//
// Only what is looked at is decoded: once prepared, the play time advances only while the picture
// was drawn in the last frames (a renderer marks it), so without a renderer (headless) only the
// first few frames are ever decoded. `advanceUndrawn` lifts that for code that reads frames itself.
//
// A file that does not open or decode is logged once, isPrepared() stays false and failed() turns
// true; nothing is drawn.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/UpdateSchedule.h"
#include "engine/ui/RawImage.h"

namespace vimo {

class VideoDecoder;

class VideoPlayer : public Component, public UpdateSchedule {
  public:
    // ---- scene data
    std::filesystem::path url;  // a local file
    int width = 0, height = 0;  // the size frames are decoded at, in pixels (the element's size)
    bool advanceUndrawn = false;

    static constexpr int kRingSize = 4;

    ~VideoPlayer() override;

    // Starts opening `url` on the worker (again, after a Stop or a change of url). Does nothing while
    // a preparation of the same file is under way or done.
    void Prepare();
    bool isPrepared() const { return prepared_; }
    bool failed() const { return failed_; }
    void Play();
    void Pause();
    // Pauses, ends the worker and lets the frames go; the next Prepare starts from the beginning.
    void Stop();
    bool isPlaying() const { return playing_; }

    // The frame shown now; empty until prepared.
    const ExternalPicture& texture() const { return picture_; }
    // Seconds of video played (across loops).
    double time() const { return time_; }
    // The time of the frame shown (across loops), -1 before the first.
    double frameTime() const { return shownTime_; }
    double frameRate() const { return frameRate_; }
    // Frames handed to the picture since the start.
    long long framesShown() const { return framesShown_; }
    // Frames the worker decoded since Prepare (read on the main thread).
    long long framesDecoded() const;

    void Update() override;
    double SecondsUntilUpdateDue() const override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Slot {
        std::vector<uint8_t> pixels;
        double seconds = 0;
    };
    void Worker(std::filesystem::path file, int w, int h);
    void EndWorker();
    // Main thread, under the lock: takes every decoded frame that is due by `time_`.
    void TakeDueFrames(std::unique_lock<std::mutex>& lock);

    ExternalPicture picture_{"video"};
    std::array<Slot, kRingSize> ring_;
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Frames are numbered from 0 in decoding order; frame k lives in ring_[k % kRingSize]. The
    // worker writes frame `produced_` only while it is less than released + kRingSize, where the
    // main thread has released every frame before the one it shows (taken_ - 1).
    long long produced_ = 0;
    long long taken_ = 0;
    bool quit_ = false;
    bool workerDone_ = false;  // the worker ended: the file failed to open or to decode
    std::string workerError_;
    double workerFrameRate_ = 0;

    std::filesystem::path preparing_;
    int frameW_ = 1, frameH_ = 1;  // the size the ring was made at (width and height may change after)
    bool prepared_ = false;
    bool failed_ = false;
    bool playing_ = false;
    double time_ = 0;
    double shownTime_ = -1;
    double frameRate_ = 0;
    long long framesShown_ = 0;
    bool loggedFailure_ = false;
};

}  // namespace vimo
