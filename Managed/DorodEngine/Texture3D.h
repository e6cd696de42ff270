// DorodEngine.Texture3D: a volume texture made by a script; its pixels are
// set a whole level at a time and uploaded by Apply.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Texture.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Texture3D, Texture_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, (int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)),
    STATIC_METHOD(Private, void, Internal_Create,
                  (Texture3D_o* mono, int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)),
    METHOD(Public, void, SetPixels, (vo::Array<Color_v>* colors)),
    METHOD(Public, void, SetPixels, (vo::Array<Color_v>* colors, int32_t miplevel)),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, Apply, (bool updateMipmaps, bool makeNoLongerReadable)));
} // namespace DorodEngine
