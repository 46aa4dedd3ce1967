/*
 * Times and counts the GL work between Begin and End and adds the readings to an entry in passes_
 * found by name. One set of four query objects serves each pass in turn, which works because End
 * reads the results before another pass can open. Enable comes first, with a current context.
 * Report divides the sums by the counted frames.
 */
#include "engine/backend/gl/PassProfiler.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace engine::gl {
namespace {

double NowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

PassProfiler::~PassProfiler() {
    Release();
}

void PassProfiler::Enable(const Mode& mode) {
    mode_ = mode;
    if (mode.queries && queries_[0] == 0) glGenQueries(4, queries_.data());
    statistics_ = mode.queries && epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    enabled_ = true;
}

void PassProfiler::Release() {
    // The names are forgotten even without a context, so a later Enable generates new ones.
    if (queries_[0] != 0 && SDL_GL_GetCurrentContext() != nullptr)
        glDeleteQueries(4, queries_.data());
    queries_ = {};
    enabled_ = false;
}

void PassProfiler::Begin(std::string_view pass) {
    if (!enabled_) return;
    // GL allows one active query per target, so an inner Begin only raises nested_ and its End
    // lowers it again. Unbalanced calls would close the outer pass at the wrong End.
    if (open_) {
        ++nested_;
        return;
    }
    auto it =
        std::find_if(passes_.begin(), passes_.end(), [&](const Pass& p) { return p.name == pass; });
    if (it == passes_.end()) {
        passes_.push_back({.name = std::string(pass)});
        it = passes_.end() - 1;
    }
    // This pointer into passes_ stays valid because the vector grows only while no pass is open.
    open_ = &*it;
    // Earlier work is finished first, so the clock does not charge it to this pass.
    if (mode_.finish) glFinish();
    start_ = NowMs();
    if (mode_.queries) glBeginQuery(GL_SAMPLES_PASSED, queries_[0]);
    if (statistics_) {
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries_[1]);
        glBeginQuery(GL_VERTICES_SUBMITTED_ARB, queries_[2]);
        glBeginQuery(GL_CLIPPING_INPUT_PRIMITIVES_ARB, queries_[3]);
    }
}

void PassProfiler::End() {
    if (!enabled_ || !open_) return;
    if (nested_ > 0) {
        --nested_;
        return;
    }
    if (mode_.queries) glEndQuery(GL_SAMPLES_PASSED);
    if (statistics_) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glEndQuery(GL_VERTICES_SUBMITTED_ARB);
        glEndQuery(GL_CLIPPING_INPUT_PRIMITIVES_ARB);
    }
    if (mode_.finish) glFinish();
    open_->ms += NowMs() - start_;
    ++open_->runs;
    Pass* pass = open_;
    open_ = nullptr;
    if (!mode_.queries) return;
    // Asking for GL_QUERY_RESULT waits for the GPU, so the clock is read before this.
    auto result = [&](int i) {
        GLuint64 v = 0;
        glGetQueryObjectui64v(queries_[static_cast<std::size_t>(i)], GL_QUERY_RESULT, &v);
        return static_cast<double>(v);
    };
    pass->samples += result(0);
    if (statistics_) {
        pass->fragments += result(1);
        pass->vertices += result(2);
        pass->primitives += result(3);
    }
}

std::string PassProfiler::Report() const {
    std::string out;
    // With no frame counted the divisor is 1 and the raw sums are printed.
    const double n = static_cast<double>(std::max(frames_, 1L));
    char line[256];
    std::snprintf(line, sizeof line, "%-24s %10s %10s %9s %9s %8s %6s\n", "pass", "passed",
                  "fragments", "vertices", "prims", "ms", "runs");
    out += line;
    for (const Pass& p : passes_) {
        std::snprintf(line, sizeof line, "%-24.24s %10.0f %10.0f %9.0f %9.0f %8.3f %6.2f\n",
                      p.name.c_str(), p.samples / n, p.fragments / n, p.vertices / n,
                      p.primitives / n, p.ms / n, static_cast<double>(p.runs) / n);
        out += line;
    }
    return out;
}

}  // namespace engine::gl
