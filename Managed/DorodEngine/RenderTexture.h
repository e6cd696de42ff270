// DorodEngine.RenderTexture: a texture that cameras and effects render into.
// Scripts construct one (the engine object is made, then sized, given its
// depth, format and the sRGB read-write of the active colour space) or borrow
// a temporary one from the engine's pool. Every GetTemporary form builds a
// descriptor, checks it here (width, height, slices, samples, depth bits, in
// that order, each an ArgumentException) and marks it created from script
// before it goes to the engine.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/RenderBuffer.h"
#include "Managed/DorodEngine/RenderTextureDescriptor.h"
#include "Managed/DorodEngine/Texture.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(RenderTexture, Texture_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    CTOR(Protected, ()),
    CTOR(Public, (int32_t width, int32_t height, int32_t depth)),
    CTOR(Public, (int32_t width, int32_t height, int32_t depth, int32_t format)),
    STATIC_METHOD(Private, void, Internal_CreateRenderTexture, (RenderTexture_o* rt)),
    STATIC_METHOD(Private, int32_t, Internal_GetWidth, (RenderTexture_o* mono)),
    STATIC_METHOD(Private, void, Internal_SetWidth, (RenderTexture_o* mono, int32_t width)),
    STATIC_METHOD(Private, int32_t, Internal_GetHeight, (RenderTexture_o* mono)),
    STATIC_METHOD(Private, void, Internal_SetHeight, (RenderTexture_o* mono, int32_t height)),
    STATIC_METHOD(Private, void, Internal_SetSRGBReadWrite, (RenderTexture_o* mono, bool sRGB)),
    // Overrides of Texture's width and height.
    METHOD(Public | Virtual | SpecialName, int32_t, get_width, ()),
    METHOD(Public | Virtual | SpecialName, void, set_width, (int32_t value)),
    METHOD(Public | Virtual | SpecialName, int32_t, get_height, ()),
    METHOD(Public | Virtual | SpecialName, void, set_height, (int32_t value)),
    METHOD(Public | SpecialName, void, set_depth, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_format, ()),
    METHOD(Public | SpecialName, void, set_format, (int32_t value)),
    METHOD(Public | SpecialName, void, set_antiAliasing, (int32_t value)),
    METHOD(Public, bool, Create, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Public, bool, IsCreated, ()),
    METHOD(Public, void, DiscardContents, ()),
    METHOD(Public, void, MarkRestoreExpected, ()),
    METHOD(Public | SpecialName, RenderBuffer_v, get_colorBuffer, ()),
    METHOD(Public | SpecialName, RenderBuffer_v, get_depthBuffer, ()),
    STATIC_METHOD(Public | SpecialName, RenderTexture_o*, get_active, ()),
    STATIC_METHOD(Public | SpecialName, void, set_active, (RenderTexture_o* value)),
    STATIC_METHOD(Public, RenderTexture_o*, GetTemporary, (int32_t width, int32_t height)),
    STATIC_METHOD(Public, RenderTexture_o*, GetTemporary, (int32_t width, int32_t height, int32_t depthBuffer)),
    STATIC_METHOD(Public, RenderTexture_o*, GetTemporary,
                  (int32_t width, int32_t height, int32_t depthBuffer, int32_t format)),
    STATIC_METHOD(Public, RenderTexture_o*, GetTemporary,
                  (int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite,
                   int32_t antiAliasing, int32_t memorylessMode, int32_t vrUsage)),
    STATIC_METHOD(Public, RenderTexture_o*, GetTemporary, (RenderTextureDescriptor_v desc)),
    STATIC_METHOD(Private, RenderTexture_o*, GetTemporary_Internal, (RenderTextureDescriptor_v desc)),
    STATIC_METHOD(Public, void, ReleaseTemporary, (RenderTexture_o* temp)),
    // ArgumentException for the first bad member, in the documented order.
    STATIC_METHOD(Private, void, ValidateRenderTextureDesc, (RenderTextureDescriptor_v desc)));
} // namespace DorodEngine
