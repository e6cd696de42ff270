/*
 * Brings up the GL call layer and answers its driver queries, error reports, labels and markers.
 * Init publishes the wrapper as the current one, loads the entry points into gl, fills the
 * capability record and builds the translation tables from it. Later calls go through gl and read
 * the level and the label flags from the one global record, so two wrappers share those while each
 * keeps its own entry points and tables.
 */
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include "Platform/EAGL/EAGLShell.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/Utilities/Log.h"

#include <new>

namespace
{
CallWrapperGLES* s_CurrentCallWrapperGLES = nullptr;
} // namespace

uint64_t GetCurrentContextIdGLES()
{
    EAGLContext* context = DorodGetCurrentContext();
    return context != nullptr ? reinterpret_cast<uint64_t>(context) : kNoContextIdGLES;
}

CallWrapperGLES* GetCurrentCallWrapperGLES()
{
    return s_CurrentCallWrapperGLES;
}

const char* GetErrorStringGLES(uint32_t error)
{
    switch (error)
    {
        case 0x0500:
            return "GL_INVALID_ENUM: enum argument out of range";
        case 0x0501:
            return "GL_INVALID_VALUE: Numeric argument out of range";
        case 0x0502:
            return "GL_INVALID_OPERATION: Operation illegal in current state";
        case 0x0503:
            return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
        case 0x0504:
            return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
        case 0x0505:
            return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
        case 0x0506:
            return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
        default:
            return "Unknown error";
    }
}

static TranslationTablesGLES* NewTranslationTablesGLES()
{
    void* memory = MemoryAllocate(sizeof(TranslationTablesGLES), alignof(TranslationTablesGLES), kMemDynamicArray, 0,
                                  __FILE__, __LINE__);
    // Built in place on allocator memory, so plain delete must not be used: the wrapper's
    // destructor ends the object by hand and frees it with the same label.
    return new (memory) TranslationTablesGLES();
}

// translate is a reference bound to *m_Translate, and members are initialized in declaration
// order, so m_Translate has to stay declared before it.
CallWrapperGLES::CallWrapperGLES()
    : gl(), m_Translate(NewTranslationTablesGLES()), translate(*m_Translate), m_State(),
      m_CurrentContextId(kNoContextIdGLES), m_OwningThread(Thread::GetCurrentThreadID()), m_CacheEnabled(false)
{
    for (TextureTargetProbeGLES& probe : m_TargetProbes)
        probe = ProbeTextureTargetsGLES;
}

CallWrapperGLES::~CallWrapperGLES()
{
    // With wrapper A and then B initialized, B is current: destroying A leaves the pointer on B,
    // and destroying B sets it to null, not back to A.
    if (s_CurrentCallWrapperGLES == this)
        s_CurrentCallWrapperGLES = nullptr;
    m_Translate->~TranslationTablesGLES();
    MemoryFree(m_Translate, kMemDynamicArray);
}

void CallWrapperGLES::Init(const EAGLContext*, int& level)
{
    // The id comes from the calling thread, not from the context argument, so the context has to
    // be current before the call.
    m_CurrentContextId = GetCurrentContextIdGLES();
    s_CurrentCallWrapperGLES = this;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The detection receives this wrapper, and HasExtension reads the level from the record, so
    // the level and the entry points have to be in place first. Build follows because it takes the
    // record the detection filled.
    caps.gles.level = level;
    LoadFunctionTableGLES(gl, level);
    InitGraphicsCapsGLES(*this, caps, level);
    m_Translate->Build(caps, level);
    for (TextureUnitStateGLES& unit : m_State.textureUnits)
        unit.target = GL_TEXTURE_2D;
    caps.UpdateFormatSupportTables();
}

int CallWrapperGLES::GetLevel() const
{
    return GetGraphicsCaps().gles.level;
}

bool CallWrapperGLES::HasExtension(const char* name) const
{
    return HasExtensionGLES(gl, GetLevel(), name);
}

core::string CallWrapperGLES::GetExtensionsString() const
{
    core::string result;
    if (GetLevel() == kContextLevelES20)
    {
        const char* extensions = GetDriverString(kDriverStringExtensions);
        if (extensions != nullptr)
            result = extensions;
        return result;
    }
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return result;
    // Starts at 0 so that a query that writes nothing gives an empty string.
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* name = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name == nullptr)
            continue;
        result += " ";
        result += name;
    }
    return result;
}

const char* CallWrapperGLES::GetDriverString(int kind) const
{
    if (kind < kDriverStringVendor || kind > kDriverStringExtensions || gl.glGetString == nullptr)
        return nullptr;
    // The four names are consecutive from GL_VENDOR (0x1F00): kind 2 gives 0x1F02, GL_VERSION.
    return reinterpret_cast<const char*>(gl.glGetString(static_cast<GLenum>(GL_VENDOR + kind)));
}

void CallWrapperGLES::Submit(int kind) const
{
    if (kind == 0 && gl.glFlush != nullptr)
        gl.glFlush();
    else if (kind == 1 && gl.glFinish != nullptr)
        gl.glFinish();
}

bool CallWrapperGLES::ReportErrors(GLenum first, const char* prefix, const char* file, int line) const
{
    int reported = 0;
    // CheckError has already taken first from GL, so it is reported before glGetError is asked
    // again. glGetError must be loaded, which CheckError tests.
    for (GLenum error = first; error != GL_NO_ERROR; error = gl.glGetError())
    {
        core::string message;
        if (prefix != nullptr)
        {
            message = prefix;
            message += ": ";
        }
        message += GetErrorStringGLES(error);
        LogStringToConsole(message.c_str(), 0, file, line, 2, 0, 0, nullptr);
        // Eleven reports at most: the count is tested before it is raised.
        if (reported > 9)
        {
            // With 15 errors queued, the eleventh report finds reported at 10 and returns before
            // the next glGetError, so four stay for the next check.
            ConsolePrintf("GLES: error count exceeds %i, stop reporting errors\n", 10);
            return false;
        }
        ++reported;
    }
    return false;
}

void CallWrapperGLES::ObjectLabel(int kind, uint32_t name, const char* label) const
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (!caps.hasDebugLabel || kind < 0 || kind >= kTranslationLabelKindCountGLES)
        return;
    const GLenum identifier = translate.labelIdentifiers[kind];
    if (caps.hasDebugKHR)
    {
        // A negative length tells this entry point that the label is null-terminated; the EXT one
        // below takes 0 for the same meaning.
        if (gl.glObjectLabel != nullptr)
            gl.glObjectLabel(identifier, name, -1, label);
    }
    else if (gl.glLabelObjectEXT != nullptr)
        gl.glLabelObjectEXT(identifier, name, 0, label);
}

void CallWrapperGLES::GetObjectLabel(int kind, uint32_t name, int bufferSize, int* length, char* label) const
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // On this return neither length nor label is written, so a caller that reads them has to set
    // them beforehand.
    if (!caps.hasDebugLabel || kind < 0 || kind >= kTranslationLabelKindCountGLES)
        return;
    const GLenum identifier = translate.labelIdentifiers[kind];
    if (caps.hasDebugKHR)
    {
        if (gl.glGetObjectLabel != nullptr)
            gl.glGetObjectLabel(identifier, name, bufferSize, length, label);
    }
    else if (gl.glGetObjectLabelEXT != nullptr)
        gl.glGetObjectLabelEXT(identifier, name, bufferSize, length, label);
}

void CallWrapperGLES::InsertDebugMarker(const char* message) const
{
    if (!GetGraphicsCaps().gles.hasDebugKHR || gl.glDebugMessageInsert == nullptr || message == nullptr)
        return;
    gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                            message);
}

bool CallWrapperGLES::SetContext(uint64_t contextId)
{
    if (contextId == kNoContextIdGLES)
        return false;
    m_CurrentContextId = contextId;
    return true;
}
