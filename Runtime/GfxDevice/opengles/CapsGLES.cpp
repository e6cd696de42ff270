// The least of the capability detection that the call wrapper needs: the
// level in use, the driver strings and the flags the wrapper itself reads
// (framebuffer blits, debug labels). The full detection replaces this.
#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <algorithm>

namespace
{
// The level the driver offers for a request of the same family (ES or
// desktop).
int OfferedLevelGLES(const CallWrapperGLES& api, int requested)
{
    GLint major = 0, minor = 0;
    if (api.gl.glGetIntegerv != nullptr)
    {
        api.gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
        api.gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
    }
    if (IsContextLevelES(requested))
    {
        if (major == 2)
            return kContextLevelES20;
        if (major == 3 && minor == 0)
            return kContextLevelES30;
        return kContextLevelGL45;
    }
    if (major == 4)
        // 4.6 would give 13, past the level tables: clamped to the last row.
        return std::min(minor + 7, static_cast<int>(kContextLevelGL45));
    if (major == 3)
        return minor < 3 ? kContextLevelGL32 : kContextLevelGL33;
    return kContextLevelGL45;
}
} // namespace

void InitGraphicsCapsGLES(CallWrapperGLES& api, GraphicsCaps& caps, int& level)
{
    if (level < kContextLevelES20 || level > kContextLevelGL45)
        level = kContextLevelES20;
    if (level != kContextLevelES20)
        level = std::min(level, OfferedLevelGLES(api, level));
    GraphicsCapsGLES& gles = caps.gles;
    gles.level = level;
    caps.rendererLevel = level;
    const ContextLevelInfoGLES info = GetContextLevelInfo(level);
    caps.apiMajorVersion = info.majorVersion;
    caps.apiMinorVersion = info.minorVersion;
    caps.shaderCaps = info.featureWord;

    const char* renderer = api.GetDriverString(kDriverStringRenderer);
    const char* vendor = api.GetDriverString(kDriverStringVendor);
    const char* version = api.GetDriverString(kDriverStringVersion);
    caps.rendererString = renderer != nullptr ? renderer : "";
    caps.vendorString = vendor != nullptr ? vendor : "";
    caps.driverVersionString = version != nullptr ? version : "";

    gles.hasDebugLabel = api.HasExtension("GL_EXT_debug_label");
    gles.hasFramebufferBlit = IsContextLevelDesktop(level) || (level >= kContextLevelES30 && level <= kContextLevelES31AEP);
    gles.hasDebugKHR = api.HasExtension("GL_KHR_debug");
}
