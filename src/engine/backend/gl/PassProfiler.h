#pragma once
// Measures what each drawing pass of a frame costs: pixels that passed the depth test, fragment
// shader runs, vertices and primitives (GL occlusion and pipeline-statistics queries), and the
// wall time of the pass. Off by default and then free; on, every pass waits for its queries
// (and, with `finish`, for the rasteriser), so frame times measured at the same time mean
// nothing. Sums run over the frames since Reset.
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

class PassProfiler {
  public:
    struct Pass {
        std::string name;
        double samples = 0, fragments = 0, vertices = 0, primitives = 0;
        double ms = 0;  // wall time from Begin to End (with `finish`: to the rasteriser's end)
        long runs = 0;
    };

    PassProfiler() = default;
    ~PassProfiler();
    PassProfiler(const PassProfiler&) = delete;
    PassProfiler& operator=(const PassProfiler&) = delete;

    struct Mode {
        bool queries = true;   // count pixels, fragments, vertices and primitives
        bool finish = false;   // wait for the rasteriser at each pass's end
        bool perDraw = false;  // the mesh passes count each mesh's draws on their own line
    };
    // Needs a current context. Without queries or finish, the times are what the calling
    // thread spends in each pass of an undisturbed frame.
    void Enable(const Mode& mode);
    bool perDraw() const { return enabled_ && mode_.perDraw; }
    bool enabled() const { return enabled_; }
    // One frame more in the sums (call once per frame).
    void CountFrame() { ++frames_; }
    // Wrap one pass; a pass begun inside another counts in the outer one. Cheap no-ops while
    // disabled.
    void Begin(std::string_view pass);
    void End();
    void Release();

    const std::vector<Pass>& passes() const { return passes_; }
    long frames() const { return frames_; }
    // One line per pass: means per frame.
    std::string Report() const;

  private:
    bool enabled_ = false, statistics_ = false;
    Mode mode_;
    std::array<GLuint, 4> queries_{};
    Pass* open_ = nullptr;
    int nested_ = 0;
    double start_ = 0;
    long frames_ = 0;
    std::vector<Pass> passes_;
};

}  // namespace engine::gl
