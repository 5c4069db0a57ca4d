/*
 * Compiles a vertex and a fragment shader and links them into one GL program. Both sources are
 * compiled before either result is checked, so errors in both reach the log in one run. The caller
 * owns the program returned.
 */
#include "platform/render/GlProgram.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

#include <string>

namespace platform::render {
namespace {

// Returns 0 on failure, which GL never gives as a shader name. The logged text is cut to what fits
// in 1024 bytes.
GLuint compile(std::string_view name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    std::string message(1024, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(shader, GLsizei(message.size()), &length, message.data());
    message.resize(std::size_t(length));
    log("render: shader " + std::string(name) + " does not compile: " + message);
    glDeleteShader(shader);
    return 0;
}

} // namespace

unsigned linkProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go when the program does, so neither
    // outcome below has to clean them up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    log("render: shader " + std::string(name) + " does not link");
    glDeleteProgram(program);
    return 0;
}

} // namespace platform::render
