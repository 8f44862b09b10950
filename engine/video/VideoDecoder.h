#pragma once
// Decodes the first video stream of a local file, frame after frame, scaled to a chosen size as
// RGBA bytes (rows top to bottom, what SDL calls ABGR8888). At the end of the file it starts over,
// and the times it reports keep growing, so a caller plays a loop as one endless clock.
//
//     std::string error;
//     auto video = VideoDecoder::Open(path, 240, 240, error);
//     if (!video) Log(error);
//     std::vector<uint8_t> rgba(240 * 240 * 4);
//     double t;
//     while (video->Next(rgba.data(), t)) Show(rgba, t);
//
// Everything a frame needs (packet, frame, scaler) is made when the file is opened; decoding a
// frame allocates nothing of ours. Not thread-safe: one thread uses one decoder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vimo {

class VideoDecoder {
  public:
    // Null with the reason in `error` when the file cannot be opened, has no video stream, or its
    // codec is missing. The size is that of the frames Next writes (at least 1 x 1).
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, int width, int height,
                                              std::string& error);
    // Whether the file opens and its first frame decodes; the reason in `error` when not.
    static bool Probe(const std::filesystem::path& file, std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Writes the next frame into `rgba` (width * height * 4 bytes) and its time in seconds since the
    // first frame of the first pass. False when the stream cannot go on (the reason in error());
    // a file with no frame at all fails at once rather than looping forever.
    bool Next(uint8_t* rgba, double& seconds);

    int width() const { return width_; }
    int height() const { return height_; }
    // Frames per second as the file declares them (25 when it says nothing usable).
    double frameRate() const { return frameRate_; }
    const std::string& error() const { return error_; }

  private:
    VideoDecoder() = default;
    struct Av;
    bool Receive(uint8_t* rgba, double& seconds, bool& got);
    bool Restart();
    std::unique_ptr<Av> av_;
    int width_ = 0, height_ = 0;
    double frameRate_ = 25;
    double loopOffset_ = 0;   // seconds added to the times of this pass
    double lastSeconds_ = 0;  // the last frame's time within its pass
    int framesThisPass_ = 0;
    bool draining_ = false;
    std::string error_;
};

}  // namespace vimo
