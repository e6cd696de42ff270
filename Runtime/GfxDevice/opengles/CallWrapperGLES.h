// The one GL call layer of the OpenGL ES back end: the entry-point table,
// the translation tables, the mirror of GL state, and the id of the context
// current on the thread that owns the wrapper. One wrapper is current at a
// time (GetCurrentCallWrapperGLES), set by Init; the buffer, shader and
// framebuffer code call through it.
//
// Owned by the device; used only on the thread that owns the GL context (the
// main thread, or the render thread in threaded mode). No locking.
#pragma once

#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableGLES.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"
#include "Runtime/GfxDevice/opengles/TranslationTablesGLES.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class CallWrapperGLES;
class EAGLContext;

// The kinds of GetDriverString: glGetString of 0x1F00 + kind.
enum DriverStringKindGLES
{
    kDriverStringVendor = 0,
    kDriverStringRenderer = 1,
    kDriverStringVersion = 2,
    kDriverStringExtensions = 3
};

// The lazy probe of a texture dimension's further GL targets (the texture
// layer's); dimension 2..7.
typedef void (*TextureTargetProbeGLES)(CallWrapperGLES& api, int dimension);

// The id of the context current on the calling thread: the address of its
// EAGL context, kNoContextIdGLES when there is none.
uint64_t GetCurrentContextIdGLES();

class CallWrapperGLES
{
public:
    CallWrapperGLES();
    ~CallWrapperGLES();
    CallWrapperGLES(const CallWrapperGLES&) = delete;
    CallWrapperGLES& operator=(const CallWrapperGLES&) = delete;

    // Once per device, with the context current on this thread: records the
    // current context id, becomes the current wrapper, stores the level in
    // the capability record, loads the entry points, lets the capability
    // detection fill the record (level is then the level in use), builds the
    // translation tables, points every texture unit's cached target at
    // GL_TEXTURE_2D and fills the record's legacy per-format flags. The
    // device resets the state cache afterwards.
    void Init(const EAGLContext* context, int& level);

    // Installs table in place of the loaded one (tests: the counting and
    // fault tables).
    void SetFunctionTable(const FunctionTableGLES& table) { gl = table; }

    // HasExtensionGLES over this wrapper's table at the record's level.
    bool HasExtension(const char* name) const;
    // Level 1: the GL_EXTENSIONS string as it is (empty when null); other
    // levels: a space before each indexed extension name, in index order.
    core::string GetExtensionsString() const;
    // The driver's string of kind (DriverStringKindGLES); null for another
    // kind or a missing entry point.
    const char* GetDriverString(int kind) const;
    // 0 glFlush, 1 glFinish; other kinds do nothing.
    void Submit(int kind) const;
    // Reports every pending GL error through the log (mode 2, prefix + ": "
    // before the error's text when prefix is given), at most eleven, then
    // prints the error-count line and leaves the rest queued. True when no
    // error was pending (and always without glGetError).
    bool CheckError(const char* prefix, const char* file, int line) const
    {
        // The no-error case stays inline: the device checks after many calls.
        if (gl.glGetError == nullptr)
            return true;
        const GLenum error = gl.glGetError();
        return error == GL_NO_ERROR || ReportErrors(error, prefix, file, line);
    }
    // Object labels, when the capability record allows them; kind is a label
    // kind (0..9), any other kind does nothing.
    void ObjectLabel(int kind, uint32_t name, const char* label) const;
    void GetObjectLabel(int kind, uint32_t name, int bufferSize, int* length, char* label) const;
    // A debug-output marker with GL_KHR_debug; otherwise nothing.
    void InsertDebugMarker(const char* message) const;
    // Records id as the current context; false, changing nothing, for
    // kNoContextIdGLES.
    bool SetContext(uint64_t contextId);
    uint64_t GetCurrentContextId() const { return m_CurrentContextId; }

    // Reports first and the errors after it for CheckError; answers false.
    bool ReportErrors(GLenum first, const char* prefix, const char* file, int line) const;

    // The level in the capability record.
    int GetLevel() const;

    // The state cache's operations.
#include "Runtime/GfxDevice/opengles/StateCacheMembersGLES.h"

    // Fields, in order.
    FunctionTableGLES gl;
    // Owned; the other operations read the tables through translate.
    TranslationTablesGLES* m_Translate;
    const TranslationTablesGLES& translate;
    StateCacheGLES m_State;
    uint64_t m_CurrentContextId;
    ThreadId m_OwningThread;
    // False until the first reset of the cache completes.
    bool m_CacheEnabled;
    // For texture dimensions 2..7.
    TextureTargetProbeGLES m_TargetProbes[kTranslationTextureDimensionCountGLES];
    // The device's texture-unit record, whose state-changed flag
    // BindIndexBuffer sets; null until the device hands it over.
    DeviceBindingsGLES* m_DeviceBindings = nullptr;
};

// The wrapper the last Init made current; null before (and after that
// wrapper is destroyed).
CallWrapperGLES* GetCurrentCallWrapperGLES();

// The texts CheckError reports for a GL error.
const char* GetErrorStringGLES(uint32_t error);
