#pragma once
// A picture drawn offscreen: a camera whose targetTexture is set draws into it instead of the
// screen, and a UI CameraView (or RawImage) shows it inside a rectangle, in the UI's draw order
// (a 3D model in a pop-up, a gallery of robots). This object is the size and the identity of
// the picture; the backend keeps the pixels. Headless nothing is drawn into it.
#include <cstdint>
#include <string>

namespace engine {

class RenderTexture {
  public:
    static constexpr int kMaxSize = 4096;

    RenderTexture(int width, int height) { SetSize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Clamped to 1..kMaxSize on each side. A new size gets new (cleared) pixels.
    void SetSize(int width, int height);
    // Bumped by every change of size, so the backend knows to remake its storage.
    std::uint64_t version() const { return version_; }

    std::string name = "RenderTexture";

  private:
    int width_ = 1;
    int height_ = 1;
    std::uint64_t version_ = 0;
};

inline void RenderTexture::SetSize(int width, int height) {
    const int w = width < 1 ? 1 : width > kMaxSize ? kMaxSize : width;
    const int h = height < 1 ? 1 : height > kMaxSize ? kMaxSize : height;
    if (w == width_ && h == height_ && version_ != 0) return;
    width_ = w;
    height_ = h;
    ++version_;
}

}  // namespace engine
