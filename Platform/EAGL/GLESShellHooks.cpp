/*
 * Holds what the shell and the OpenGL ES back end share in file-level variables, and forwards the
 * back end's calls through the installed hook table. SetGLESShellHooks must run before those calls
 * can reach the shell; with no table they return false or 0, or do nothing. Only the hold on
 * presents is atomic; the other state has no locking.
 */
#include "Platform/EAGL/GLESShellHooks.h"

#include "Platform/EAGL/EAGLContext.h"

#include <atomic>

namespace
{
const GLESShellHooks* s_GLESShellHooks = nullptr;
GLESDisplayFramebuffer s_GLESDisplayFramebuffer;
bool s_HasGLESDisplayFramebuffer = false;
EAGLContext* s_MainGLESContext = nullptr;
std::atomic<bool> s_PresentsHeld{false};
} // namespace

void SetDorodMainGLESContext(EAGLContext* context)
{
    // Without this test, setting the same context again would destroy the one still kept.
    if (context == s_MainGLESContext)
        return;
    // The new pointer is stored first, so s_MainGLESContext no longer names the old context while
    // it is destroyed.
    EAGLContext* previous = s_MainGLESContext;
    s_MainGLESContext = context;
    EAGLContext::Destroy(previous);
}

EAGLContext* DorodGetMainGLESContext()
{
    return s_MainGLESContext;
}

void RegisterGLESDisplayFramebuffer(const GLESDisplayFramebuffer* framebuffer)
{
    s_HasGLESDisplayFramebuffer = framebuffer != nullptr;
    s_GLESDisplayFramebuffer = framebuffer != nullptr ? *framebuffer : GLESDisplayFramebuffer();
}

bool GetGLESDisplayFramebuffer(GLESDisplayFramebuffer& out)
{
    if (!s_HasGLESDisplayFramebuffer)
        return false;
    out = s_GLESDisplayFramebuffer;
    return true;
}

void DorodSetPresentsHeld(bool held)
{
    s_PresentsHeld.store(held, std::memory_order_release);
}

bool DorodArePresentsHeld()
{
    return s_PresentsHeld.load(std::memory_order_acquire);
}

void SetGLESShellHooks(const GLESShellHooks* hooks)
{
    s_GLESShellHooks = hooks;
}

bool DorodGLESDeviceInit(int api)
{
    return s_GLESShellHooks != nullptr && s_GLESShellHooks->deviceInit(api);
}

int DorodGLESMakeMainContextCurrent()
{
    return s_GLESShellHooks != nullptr ? s_GLESShellHooks->makeMainContextCurrent() : 0;
}

void DorodGLESPresentFrame()
{
    if (s_GLESShellHooks != nullptr)
        s_GLESShellHooks->presentFrame();
}

void DorodGLESReleaseBlitter()
{
    if (s_GLESShellHooks != nullptr)
        s_GLESShellHooks->releaseBlitter();
}

bool DorodGLESCheckContext(bool* recreated)
{
    // Cleared before the call so that the caller reads false without hooks, too.
    if (recreated != nullptr)
        *recreated = false;
    return s_GLESShellHooks != nullptr && s_GLESShellHooks->checkContext(recreated);
}

int DorodGetSelectedRenderingAPI()
{
    return s_GLESShellHooks != nullptr ? s_GLESShellHooks->selectedRenderingAPI() : 0;
}
