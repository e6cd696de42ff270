/*
 * Binds color and depth surfaces as render targets, together with the load and store actions
 * waiting on them. The script call validates its buffers, takes the pending actions off the
 * surfaces and passes them to SetRenderTargetWithActions, which refuses memoryless surfaces with a
 * load or store and then makes the setup active through RenderTexture.
 * SetRenderTargetsWithSurfaceActions is the shorter path: it takes the actions the same way but
 * hands the setup straight to the device. Pending actions apply to one binding, because taking
 * them resets them to 0.
 */
#include "Runtime/Graphics/RenderTargetBinding.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kMaxColors = RenderTargetSetup::kMaxColorSurfaces;

// Keeps a caller's count within the fixed arrays: a negative count becomes 0 and one above the
// maximum is cut to it.
int BoundColorCount(int colorCount)
{
    return std::clamp(colorCount, 0, int(kMaxColors));
}

// A missing surface counts as not memoryless, so callers need no null check of their own.
bool IsMemoryless(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceCreateMemoryless) != 0;
}

// Takes a surface's pending actions and resets them.
void TakeSurfaceActions(RenderSurfaceBase* surface, uint8_t& loadAction, uint8_t& storeAction)
{
    // The outputs are set before the null check, so a missing surface gives actions of 0 and not
    // leftover values.
    loadAction = 0;
    storeAction = 0;
    if (surface == nullptr)
        return;
    loadAction = surface->loadAction;
    storeAction = surface->storeAction;
    surface->loadAction = 0;
    surface->storeAction = 0;
}

// Graphics.SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer,
// int mipLevel, CubemapFace face, int depthSlice).
void Graphics_CUSTOM_Internal_SetRTSimple(const RenderBuffer* color, const RenderBuffer* depth, int mipLevel,
                                          int cubeFace, int depthSlice)
{
    if (color == nullptr)
    {
        RaiseArgumentException("Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.");
        return;
    }
    // Validation must come before the next call, which dereferences depth; a null depth is
    // rejected here.
    if (!ValidateSetRenderTargetBuffers(1, color, depth))
        return;
    SetRenderTargetFromBuffers(1, color, *depth, mipLevel, cubeFace, depthSlice);
}

// Maps the managed method name to its native function; the string has to match the script side
// exactly.
const ScriptingInternalCallEntry s_RenderTargetEntries[] = {
    {"DorodEngine.Graphics::Internal_SetRTSimple", reinterpret_cast<const void*>(&Graphics_CUSTOM_Internal_SetRTSimple)},
};
} // namespace

void SetRenderTargetsWithSurfaceActions(int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                        int mipLevel, int cubeFace, int depthSlice, int flags)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    RenderTargetSetup setup;
    // A null color array means no colors, which leaves a binding of depth alone.
    setup.colorCount = colors != nullptr ? BoundColorCount(colorCount) : 0;
    for (int i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colors[i];
        // Taking resets the surface, so if one surface sits in two slots, the first gets its
        // actions and the second gets 0.
        TakeSurfaceActions(colors[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = depth;
    TakeSurfaceActions(depth, setup.depthLoadAction, setup.depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    device->SetRenderTargets(setup);
}

// Raises a script exception for the first problem found and returns false, so a caller must stop
// without binding. On success depth, its surface and the checked color surfaces are known to be
// non-null.
bool ValidateSetRenderTargetBuffers(int colorCount, const RenderBuffer* colors, const RenderBuffer* depth)
{
    if (colorCount <= 0 || colors == nullptr)
    {
        RaiseArgumentException("Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.");
        return false;
    }
    if (depth == nullptr || depth->surface == nullptr)
    {
        RaiseArgumentException("Graphics.SetRenderTarget called with bad depth RenderBuffer.");
        return false;
    }
    // The first color decides whether the set is from the screen. Its surface may still be null
    // here; the loop then rejects it at index 0 before this value is used.
    const bool screen = colors[0].surface != nullptr && colors[0].surface->backBuffer;
    const bool depthScreen = depth->surface->backBuffer;
    // Entries beyond the maximum are not checked, and the binding functions ignore them by the
    // same clamp.
    const int count = BoundColorCount(colorCount);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceBase* surface = colors[i].surface;
        if (surface == nullptr)
        {
            RaiseArgumentException("Graphics.SetRenderTarget called with bad color RenderBuffer.");
            return false;
        }
        if (surface->backBuffer != screen)
        {
            RaiseArgumentException("Graphics.SetRenderTarget called with the color RenderBuffer array having both "
                                   "from-RT and from-Screen RenderBuffers.");
            return false;
        }
        // The first color always agrees with itself above, so a depth mismatch shows at index 0.
        // With colors from a texture and then the screen, and depth from the screen, the depth
        // message is raised before the mix is noticed.
        if (surface->backBuffer != depthScreen)
        {
            if (surface->backBuffer)
                RaiseArgumentException("Graphics.SetRenderTarget called with color RenderBuffer from screen and "
                                       "depth RenderBuffer from RenderTexture");
            else
                RaiseArgumentException("Graphics.SetRenderTarget called with depth RenderBuffer from screen and "
                                       "color RenderBuffer from RenderTexture");
            return false;
        }
    }
    return true;
}

void SetRenderTargetFromBuffers(int colorCount, const RenderBuffer* colors, const RenderBuffer& depth, int mipLevel,
                                int cubeFace, int depthSlice)
{
    const int count = colors != nullptr ? BoundColorCount(colorCount) : 0;
    uint8_t loadActions[kMaxColors] = {};
    uint8_t storeActions[kMaxColors] = {};
    // The actions are taken before SetRenderTargetWithActions can refuse the binding, so they are
    // used up even when it does.
    for (int i = 0; i < count; ++i)
        TakeSurfaceActions(colors[i].surface, loadActions[i], storeActions[i]);
    uint8_t depthLoad = 0;
    uint8_t depthStore = 0;
    TakeSurfaceActions(depth.surface, depthLoad, depthStore);
    SetRenderTargetWithActions(count, colors, depth, mipLevel, cubeFace, depthSlice, loadActions, storeActions,
                               depthLoad, depthStore);
}

// Uses the actions given and leaves those pending on the surfaces alone. Both action arrays need
// an entry for each bound color, as they are read without a null check.
void SetRenderTargetWithActions(int colorCount, const RenderBuffer* colors, const RenderBuffer& depth, int mipLevel,
                                int cubeFace, int depthSlice, const uint8_t* colorLoadActions,
                                const uint8_t* colorStoreActions, uint8_t depthLoadAction, uint8_t depthStoreAction)
{
    const int count = colors != nullptr ? BoundColorCount(colorCount) : 0;
    for (int i = 0; i < count; ++i)
    {
        // Either action being 0 is enough to refuse: load 0 with store 1 is rejected just like 0
        // with 0. The checks run before the setup is built, so a refused call leaves the active
        // target unchanged.
        if (IsMemoryless(colors[i].surface) && (colorLoadActions[i] == 0 || colorStoreActions[i] == 0))
        {
            char message[96];
            std::snprintf(message, sizeof(message),
                          "Memoryless color RenderBuffer with index %d can't be used with load/store action.", i);
            LogString(message, __FILE__, __LINE__, kLogModeWarning);
            return;
        }
    }
    if (IsMemoryless(depth.surface) && (depthLoadAction == 0 || depthStoreAction == 0))
    {
        LogString("Memoryless depth RenderBuffer can't be used with load/store action.", __FILE__, __LINE__,
                  kLogModeWarning);
        return;
    }

    RenderTexture* textures[kMaxColors] = {};
    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // Resolves the owning texture from its instance ID, so that the active setup carries it
        // beside the raw surface; slots past the count stay null.
        textures[i] = PPtr<RenderTexture>(colors[i].renderTextureInstanceID).Get();
        setup.color[i] = colors[i].surface;
        setup.colorLoadAction[i] = colorLoadActions[i];
        setup.colorStoreAction[i] = colorStoreActions[i];
    }
    setup.depth = depth.surface;
    setup.depthLoadAction = depthLoadAction;
    setup.depthStoreAction = depthStoreAction;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    RenderTexture::SetActiveSetup(setup, textures, 0);
}

void RegisterRenderTargetBindings()
{
    // The count comes from the table's size, so a new entry is registered without another change
    // here.
    ScriptingAddInternalCalls(s_RenderTargetEntries, sizeof(s_RenderTargetEntries) / sizeof(s_RenderTargetEntries[0]));
}
