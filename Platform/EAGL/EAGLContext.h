// An EAGL-like context layer over Mesa's EGL: the OpenGL ES contexts of the
// headless player. A context is made on the process's one EGL display of the
// surfaceless platform and made current without a surface; where the driver
// offers no surfaceless contexts, each context gets a 1x1 pbuffer to be
// current with. The current context is kept per thread, as EAGL keeps it.
//
// No EGL header reaches the includers of this header: the EGL handles are
// given out as void pointers.
#pragma once

#include <cstdint>

// The API a context is made for: OpenGL ES 2 or OpenGL ES 3 (the driver's
// highest ES 3 version, 3.2 on Mesa).
enum EAGLRenderingAPI
{
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3
};

// The objects (textures, buffers, programs) that contexts made with the same
// sharegroup share. Reference-counted: every context of the group holds one
// reference and the creator holds one until it releases it.
class EAGLSharegroup
{
public:
    // A new, empty group with one reference. Any thread.
    static EAGLSharegroup* Create();
    void Retain();
    void Release();

private:
    friend class EAGLContext;
    EAGLSharegroup() = default;
    ~EAGLSharegroup() = default;
    // The EGL context of some live member, to share objects with; null while
    // the group has none. Guarded by the group's lock.
    void* AnyMemberLocked() const;
    void AddMember(void* eglContext);
    void RemoveMember(void* eglContext);

    struct Members;
    Members* m_Members = nullptr;
};

class EAGLContext
{
public:
    // A context for api (2 or 3) in sharegroup (null: a group of its own).
    // Null, with the reason logged, when api is neither 2 nor 3, when the EGL
    // display cannot be set up, or when the driver refuses the context. Any
    // thread; the context is current nowhere.
    static EAGLContext* Create(int api, EAGLSharegroup* sharegroup = nullptr);
    // Releases the context from this thread when it is current here, then
    // destroys it (EGL defers that while another thread still holds it).
    // Null is ignored.
    static void Destroy(EAGLContext* context);

    // The context current on the calling thread, or null.
    static EAGLContext* CurrentContext();
    // Makes context current on the calling thread (null releases the current
    // one). Answers false, and changes nothing, when EGL refuses: a context
    // that another thread holds must be released there first.
    static bool SetCurrentContext(EAGLContext* context);

    int API() const { return m_API; }
    EAGLSharegroup* Sharegroup() const { return m_Sharegroup; }
    // The EGL context (EGLContext), for the platform code only.
    void* NativeContext() const { return m_Context; }

    // The EGL loader's entry point for a GL name (eglGetProcAddress). Mesa's
    // loader answers a stub even for names the driver lacks: ask it only for
    // names of an extension the driver advertises. Null for a null name.
    static void* GetProcAddress(const char* name);

    // Whether the process's display offers surfaceless contexts (else the
    // pbuffer fallback is used). Sets the display up when needed; false too
    // when it cannot be set up.
    static bool UsesSurfacelessContexts();

    // Terminates the process's display now, as its exit handler does: for a
    // process that ends without running its exit handlers (_exit in a forked
    // child), so that the driver's own threads stop with it. No context may
    // be used afterwards; nothing happens when the display was never set up.
    static void TerminateDisplayBeforeExit();

private:
    EAGLContext() = default;
    ~EAGLContext() = default;

    int m_API = 0;
    EAGLSharegroup* m_Sharegroup = nullptr;
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
};
