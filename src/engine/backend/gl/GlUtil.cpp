/*
 * Turns GLSL source into linked programs, drains GL's error flags into the log, and refills GPU
 * buffers whose contents change often. A program is built from two stages that share fixed
 * headers, and a failure at any step is logged and comes back as 0. Stream buffers create their GL
 * object on first upload, so constructing one needs no context, but uploading does.
 */
#include "engine/backend/gl/GlUtil.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"

namespace engine::gl {
namespace {

// GLSL wants #version ahead of other code, so shader bodies must not carry their own.
constexpr const char* kVertexHeader = "#version 330 core\n";
// Accepted (and ignored) by desktop GLSL; required by ES.
constexpr const char* kFragmentHeader = "#version 330 core\nprecision highp float;\n";

GLuint Compile(const std::string& name, GLenum type, const char* header, const char* body) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint CompileProgram(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, kVertexHeader, vertexBody);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, kFragmentHeader, fragmentBody);
    // Checked after both compiles, so one run logs the errors of both stages.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are just marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("shader " + name + " does not link: " + log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void CheckErrors(const char* where) {
    // One call returns one flag; the cap stops an endless loop if GL keeps reporting errors.
    for (int i = 0; i < 8; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        Log::Error(std::string("GL error ") + code + " at " + where);
    }
}

// Leaves the buffer bound; an index buffer's binding is also recorded in the current vertex array.
void StreamBuffer::Upload(const void* data, std::size_t bytes) {
    if (id_ == 0) glGenBuffers(1, &id_);
    glBindBuffer(target_, id_);
    if (bytes > capacity_) {
        // With capacity 1000, 1200 bytes grow it to 2000, and 5000 bytes to exactly 5000.
        capacity_ = std::max<std::size_t>(bytes, capacity_ * 2);
        glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Fresh storage of the same size spares waiting for draws still reading the old contents.
        glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(target_, 0, static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::Release() {
    // Without a context the name is merely dropped; a later Upload generates a new one.
    if (id_ != 0 && SDL_GL_GetCurrentContext() != nullptr) glDeleteBuffers(1, &id_);
    id_ = 0;
    capacity_ = 0;
}

}  // namespace engine::gl
