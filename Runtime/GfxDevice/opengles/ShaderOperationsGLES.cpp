/*
 * Compiles, links and deletes shaders and programs through the function table gl, and turns driver
 * failures into console or log output. A shader goes from CompileShader through
 * CheckShaderCompiled into CreateProgram, then on to LinkProgram and CheckProgramLinked;
 * CreateComputeProgram attaches and links in one call. Both checks delete the object on failure
 * and leave 0xFFFFFFFF in the caller's variable, which the delete functions then ignore. The
 * mirror m_State matters here through its program entry, which DeleteProgram must keep in step
 * with GL.
 */
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
const GLuint kNoNameGLES = 0xFFFFFFFFu;

// Indexed by the stage number of CompileShader, so the order is fixed: stage 4 gives
// GL_FRAGMENT_SHADER.
const GLenum kShaderStageTargetsGLES[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                           GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};

// Prints a driver log to the console one line at a time.
void PrintInfoLogLinesGLES(const char* log)
{
    // For "a\n\nb" the loop prints a, skips the empty middle line and prints b, then stops because
    // no newline follows.
    const char* line = log;
    while (*line != '\0')
    {
        const char* end = std::strchr(line, '\n');
        const size_t length = end != nullptr ? size_t(end - line) : std::strlen(line);
        if (length != 0)
            ConsolePrintf("%.*s\n", int(length), line);
        if (end == nullptr)
            break;
        line = end + 1;
    }
}
} // namespace

GLuint CallWrapperGLES::CompileShader(int stage, const char* source) const
{
    if (stage < 0 || stage > 5 || source == nullptr)
        return 0;
    const GLuint shader = gl.glCreateShader(kShaderStageTargetsGLES[stage]);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

bool CallWrapperGLES::CheckShaderCompiled(GLuint& shader) const
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        dynamic_array<char> log(kMemTempAlloc);
        // The extra zeroed byte keeps the text terminated whatever the driver writes within
        // length, even when it writes nothing.
        log.resize_initialized(size_t(length) + 1, '\0');
        gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
        PrintInfoLogLinesGLES(log.data());
    }
    else
        LogString("GLSL compilation failed, no infolog provided", __FILE__, __LINE__, kLogModeError);
    DeleteShader(shader);
    return false;
}

void CallWrapperGLES::DeleteShader(GLuint& shader) const
{
    if (shader == 0 || shader == kNoNameGLES)
        return;
    gl.glDeleteShader(shader);
    shader = kNoNameGLES;
}

GLuint CallWrapperGLES::CreateProgram(GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry,
                                      GLuint fragment) const
{
    const GLuint program = gl.glCreateProgram();
    // A stage that failed its compile check holds 0xFFFFFFFF and is left out just like an absent
    // stage with 0.
    for (GLuint shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
    {
        if (shader != 0 && shader != kNoNameGLES)
            gl.glAttachShader(program, shader);
    }
    return program;
}

GLuint CallWrapperGLES::CreateComputeProgram(GLuint compute) const
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compute);
    gl.glLinkProgram(program);
    return program;
}

void CallWrapperGLES::LinkProgram(GLuint program) const
{
    gl.glLinkProgram(program);
}

bool CallWrapperGLES::CheckProgramLinked(GLuint& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        dynamic_array<char> log(kMemTempAlloc);
        log.resize_initialized(size_t(length) + 1, '\0');
        gl.glGetProgramInfoLog(program, length, nullptr, log.data());
        core::string message("-------- GLSL link error: ");
        message += log.data();
        message += "\n\n";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    }
    else
        LogString("-------- GLSL link failed, no info log provided.", __FILE__, __LINE__, kLogModeError);
    DeleteProgram(program);
    return false;
}

void CallWrapperGLES::DeleteProgram(GLuint& program)
{
    if (program == 0 || program == kNoNameGLES)
        return;
    // GL merely flags a program for deletion while it is current, so it has to be unbound before
    // glDeleteProgram for the object to go at once.
    if (m_State.program == program)
    {
        m_State.program = 0;
        m_State.programHasTessellation = false;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kNoNameGLES;
}
