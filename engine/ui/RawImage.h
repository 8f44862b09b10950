#pragma once
// A picture whose pixels the program fills itself (a video's current frame) drawn in a node's rect.
// The pixels are RGBA bytes, rows top to bottom; whoever fills them raises `version` each time they
// change, and the renderer uploads them to a texture of its own only then, so a still picture costs
// nothing and a changed one redraws only the rect it covers.
//
//     ExternalPicture picture("video");
//     picture.Set(pixels, 240, 240);        // the pixels stay the caller's; they must outlive drawing
//     rawImage->texture = &picture;
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace vimo {

class ExternalPicture {
  public:
    explicit ExternalPicture(std::string_view name = "picture");
    ExternalPicture(const ExternalPicture&) = delete;
    ExternalPicture& operator=(const ExternalPicture&) = delete;

    // Shows these pixels from now on (width * height * 4 bytes); raises the version.
    void Set(const uint8_t* pixels, int width, int height);
    // Nothing to show (the picture draws nothing).
    void Clear();

    const uint8_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t version() const { return version_; }
    // Unique per picture for the life of the process: the renderer's key for its texture.
    uint64_t id() const { return id_; }
    // The texture name the draw list carries ("@picture:<id>"), never a file name.
    const std::string& path() const { return path_; }

    // The renderer notes the frames in which the picture was drawn, so that a producer can stop
    // working for a picture nobody looks at (nothing is drawn without a renderer).
    void MarkDrawn(long long frame) const { drawnFrame_ = frame; }
    long long drawnFrame() const { return drawnFrame_; }

  private:
    const uint8_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    uint64_t version_ = 0;
    uint64_t id_;
    std::string path_;
    mutable long long drawnFrame_ = -1;
};

class RawImage : public Cloneable<RawImage, Graphic> {
  public:
    // Not owned; null or empty draws nothing.
    const ExternalPicture* texture = nullptr;

    void Populate(DrawList& out, const DrawContext& ctx) const override;
};

}  // namespace vimo
