/*
 * Wraps EGL contexts in EAGLContext objects that live on a single process-wide display, and tracks
 * for each thread which one is current. The first Create or UsesSurfacelessContexts call sets the
 * display up once; SetCurrentContext and Destroy only look at the state that call left behind.
 * Create picks a config, joins or makes a sharegroup, and creates the EGL context while holding
 * the group's lock, adding a pbuffer when the display is not used surfaceless. Each context owns
 * one reference to its group, which Destroy gives back last. Once the display is terminated it is
 * not set up again, so Create then answers null.
 */
#include "Platform/EAGL/EAGLContext.h"

#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// The process's one display, set up on first use and terminated at exit.
struct EAGLDisplayState
{
    // Guards the one setup attempt. A failed attempt also uses it up, so later calls see ready as
    // false and do not try again.
    std::once_flag once;
    EGLDisplay display = EGL_NO_DISPLAY;
    // True only between a successful eglInitialize and termination; code that touches the display
    // tests this rather than the handle.
    bool ready = false;
    bool surfaceless = false;
};

EAGLDisplayState& GetEAGLDisplayState()
{
    // Never destroyed: the exit handler below still reads it.
    static EAGLDisplayState* s_State = new EAGLDisplayState();
    return *s_State;
}

// Mirrors what eglMakeCurrent last accepted on this thread, so it is written only after EGL has
// agreed or when there is no display left to ask.
thread_local EAGLContext* t_EAGLCurrentContext = nullptr;

// eglGetError reports the calling thread's latest EGL call and resets the error, so this has to
// run before any other EGL call follows the failed one.
void LogEAGLError(const char* what, int line)
{
    core::string message = Format("EAGL: %s (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    LogStringToConsole(message.c_str(), 0, "", line, 1, 0, 0, nullptr);
}

// Whether the space-separated list names token exactly.
bool EAGLListHasToken(const char* list, const char* token)
{
    // eglQueryString answers null when it has no list to give, which counts here as a list without
    // the token.
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(token);
    for (const char* at = list; (at = std::strstr(at, token)) != nullptr; at += length)
    {
        // A match inside a longer name must not count. Looking for EGL_KHR_foo in "EGL_KHR_foo_bar
        // EGL_KHR_foo", the first hit is followed by '_' and is passed over; the second follows a
        // space and ends the string, so it is accepted.
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Runs from the exit handler and from TerminateDisplayBeforeExit. Clearing ready makes a second
// run do nothing, and makes a later Destroy skip its EGL calls while still freeing its own
// objects.
void TerminateEAGLDisplay()
{
    EAGLDisplayState& state = GetEAGLDisplayState();
    if (!state.ready)
        return;
    // A context that is still current would outlive eglTerminate, so this thread lets go of its
    // own first.
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(state.display);
    eglReleaseThread();
    state.ready = false;
}

// Runs once, under call_once. Every early return leaves ready false, which AcquireEAGLDisplay
// turns into null.
void InitializeEAGLDisplay(EAGLDisplayState& state)
{
    // Asking with EGL_NO_DISPLAY gives the client extensions, which are available before any
    // display exists and decide how one may be obtained.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (EAGLListHasToken(clientExtensions, "EGL_MESA_platform_surfaceless"))
        state.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Reached with no display both when the surfaceless platform is not listed and when it is
    // listed but gave none; the default display serves both cases.
    if (state.display == EGL_NO_DISPLAY)
        state.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (state.display == EGL_NO_DISPLAY)
    {
        LogEAGLError("no EGL display", __LINE__);
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(state.display, &major, &minor))
    {
        LogEAGLError("eglInitialize failed", __LINE__);
        state.display = EGL_NO_DISPLAY;
        return;
    }
    const char* extensions = eglQueryString(state.display, EGL_EXTENSIONS);
    // "-eagl-pbuffer" takes the pbuffer path on a driver that offers
    // surfaceless contexts, so that the fallback can be run anywhere.
    const bool pbufferAsked = HasCommandLineArgument("eagl-pbuffer");
    state.surfaceless = !pbufferAsked && EAGLListHasToken(extensions, "EGL_KHR_surfaceless_context");
    state.ready = true;
    // Registered only after success and inside the one-time setup, so the handler is installed at
    // most once and has a display to end.
    std::atexit(TerminateEAGLDisplay);
}

EAGLDisplayState* AcquireEAGLDisplay()
{
    EAGLDisplayState& state = GetEAGLDisplayState();
    // Threads arriving during setup wait here until it finishes, so the read of ready below sees
    // its final result.
    std::call_once(state.once, InitializeEAGLDisplay, std::ref(state));
    return state.ready ? &state : nullptr;
}

// Tries the 8-bit colour, 24-bit depth, 8-bit stencil request first, then any config that can
// render the API. Both requests ask for pbuffer support because Create may use the same config for
// its fallback surface.
EGLConfig ChooseEAGLConfig(EGLDisplay display, int api)
{
    const EGLint renderable = api == kEAGLRenderingAPIOpenGLES3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    const EGLint full[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                           EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    const EGLint least[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, with a count of 0, so both results are
    // tested.
    if (eglChooseConfig(display, full, &config, 1, &count) && count > 0)
        return config;
    if (eglChooseConfig(display, least, &config, 1, &count) && count > 0)
        return config;
    return nullptr;
}
} // namespace

// Kept apart from the header so that its includers need neither the mutex nor the vector. The lock
// guards contexts; refCount is atomic and needs no lock.
struct EAGLSharegroup::Members
{
    mutable std::mutex lock;
    std::vector<void*> contexts;
    std::atomic<int> refCount{1};
};

EAGLSharegroup* EAGLSharegroup::Create()
{
    EAGLSharegroup* group = new EAGLSharegroup();
    group->m_Members = new Members();
    return group;
}

void EAGLSharegroup::Retain()
{
    m_Members->refCount.fetch_add(1, std::memory_order_relaxed);
}

void EAGLSharegroup::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier work on the group visible before it
    // is deleted.
    if (m_Members->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete m_Members;
        delete this;
    }
}

// The first member is as good as any other, since EGL sharing extends to all contexts the chosen
// one already shares with.
void* EAGLSharegroup::AnyMemberLocked() const
{
    return m_Members->contexts.empty() ? nullptr : m_Members->contexts.front();
}

// Takes no lock itself: Create calls it with the group's lock held, and locking the same mutex
// again here would deadlock.
void EAGLSharegroup::AddMember(void* eglContext)
{
    m_Members->contexts.push_back(eglContext);
}

// Unlike AddMember this takes the lock, so callers must not hold it. A handle that is not in the
// list changes nothing.
void EAGLSharegroup::RemoveMember(void* eglContext)
{
    std::lock_guard<std::mutex> guard(m_Members->lock);
    std::vector<void*>& contexts = m_Members->contexts;
    for (size_t i = 0; i < contexts.size(); ++i)
    {
        if (contexts[i] == eglContext)
        {
            contexts.erase(contexts.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool EAGLContext::UsesSurfacelessContexts()
{
    EAGLDisplayState* state = AcquireEAGLDisplay();
    return state != nullptr && state->surfaceless;
}

// Goes straight to the stored state instead of acquiring the display, so an unused display is not
// set up just to be ended.
void EAGLContext::TerminateDisplayBeforeExit()
{
    TerminateEAGLDisplay();
}

EAGLContext* EAGLContext::Create(int api, EAGLSharegroup* sharegroup)
{
    if (api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3)
    {
        core::string message = Format("EAGL: unsupported rendering API %d (2 or 3 expected)", api);
        LogStringToConsole(message.c_str(), 0, "", __LINE__, 1, 0, 0, nullptr);
        return nullptr;
    }
    EAGLDisplayState* state = AcquireEAGLDisplay();
    if (state == nullptr)
        return nullptr;
    // EGL keeps the bound API per thread, so it is set on whichever thread calls Create.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        LogEAGLError("eglBindAPI(EGL_OPENGL_ES_API) failed", __LINE__);
        return nullptr;
    }
    EGLConfig config = ChooseEAGLConfig(state->display, api);
    if (config == nullptr)
    {
        LogEAGLError("no EGL config for the OpenGL ES API", __LINE__);
        return nullptr;
    }

    // Either branch leaves exactly one reference for the new context: an added one on the caller's
    // group, or the initial one of a new group.
    EAGLSharegroup* group = sharegroup;
    if (group != nullptr)
        group->Retain();
    else
        group = EAGLSharegroup::Create();

    // The API values 2 and 3 double as the major version asked of EGL.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    EGLContext eglContext = EGL_NO_CONTEXT;
    {
        // The group stays locked from choosing the context to share with
        // until the new one is a member, so that the one shared with cannot be
        // destroyed in between.
        std::lock_guard<std::mutex> guard(group->m_Members->lock);
        EGLContext share = static_cast<EGLContext>(group->AnyMemberLocked());
        eglContext = eglCreateContext(state->display, config, share != nullptr ? share : EGL_NO_CONTEXT, attributes);
        if (eglContext != EGL_NO_CONTEXT)
            group->AddMember(eglContext);
    }
    if (eglContext == EGL_NO_CONTEXT)
    {
        LogEAGLError("eglCreateContext failed", __LINE__);
        // The guard's block has already closed; releasing the last reference deletes the lock
        // along with the group, so it must not be held here.
        group->Release();
        return nullptr;
    }

    EGLSurface surface = EGL_NO_SURFACE;
    if (!state->surfaceless)
    {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(state->display, config, size);
        if (surface == EGL_NO_SURFACE)
        {
            LogEAGLError("eglCreatePbufferSurface failed", __LINE__);
            // Undoes the steps above in order: the handle leaves the group before it is destroyed,
            // so no other Create can pick it to share with.
            group->RemoveMember(eglContext);
            eglDestroyContext(state->display, eglContext);
            group->Release();
            return nullptr;
        }
    }

    EAGLContext* context = new EAGLContext();
    context->m_API = api;
    context->m_Sharegroup = group;
    context->m_Context = eglContext;
    context->m_Surface = surface;
    return context;
}

// The handle leaves the group first, so a Create on another thread either finishes sharing with it
// or does not find it. The group reference goes last because the group is needed until then.
void EAGLContext::Destroy(EAGLContext* context)
{
    if (context == nullptr)
        return;
    if (t_EAGLCurrentContext == context)
        SetCurrentContext(nullptr);
    EAGLDisplayState& state = GetEAGLDisplayState();
    context->m_Sharegroup->RemoveMember(context->m_Context);
    if (state.ready)
    {
        eglDestroyContext(state.display, static_cast<EGLContext>(context->m_Context));
        if (context->m_Surface != nullptr)
            eglDestroySurface(state.display, static_cast<EGLSurface>(context->m_Surface));
    }
    context->m_Sharegroup->Release();
    delete context;
}

void* EAGLContext::GetProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EAGLContext* EAGLContext::CurrentContext()
{
    return t_EAGLCurrentContext;
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    // Making the current context current again costs no EGL call, and releasing when nothing is
    // current succeeds even without a display.
    if (context == t_EAGLCurrentContext)
        return true;
    EAGLDisplayState& state = GetEAGLDisplayState();
    if (context == nullptr)
    {
        if (state.ready && !eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT))
            return false;
        t_EAGLCurrentContext = nullptr;
        return true;
    }
    if (!state.ready)
        return false;
    EGLSurface surface = static_cast<EGLSurface>(context->m_Surface);
    if (surface == nullptr)
        surface = EGL_NO_SURFACE;
    // EGL refuses (EGL_BAD_ACCESS) a context current on another thread and
    // then leaves this thread's current context as it was.
    if (!eglMakeCurrent(state.display, surface, surface, static_cast<EGLContext>(context->m_Context)))
        return false;
    t_EAGLCurrentContext = context;
    return true;
}
