#pragma once
// Small OpenGL helpers shared by the desktop renderers. Shaders are written in the common
// subset of GLSL 3.30 core and GLSL ES 3.00: CompileProgram puts the version line (and the
// default precision for ES) in front, so a body compiles on both.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// Compiles and links; 0 with the compiler's log in the engine log on failure.
GLuint CompileProgram(const std::string& name, const char* vertexBody, const char* fragmentBody);

// Drops queued GL errors, logging them with `where` (cheap when there are none).
void CheckErrors(const char* where);

// A growable buffer for data rewritten every frame.
class StreamBuffer {
  public:
    explicit StreamBuffer(GLenum target = GL_ARRAY_BUFFER) : target_(target) {}
    ~StreamBuffer() { Release(); }
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Binds the buffer and replaces its contents (orphaning the old storage).
    void Upload(const void* data, std::size_t bytes);
    GLuint id() const { return id_; }
    void Release();

  private:
    GLenum target_;
    GLuint id_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine::gl
