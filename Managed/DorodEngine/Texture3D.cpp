#include "Managed/DorodEngine/Texture3D.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Texture3D__ctor(Texture3D_o* self, int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    Texture__ctor(self);
    Texture3D_Internal_Create(self, width, height, depth, format, mipmap);
}

void Texture3D_Internal_Create(Texture3D_o* mono, int32_t width, int32_t height, int32_t depth, int32_t format,
                               bool mipmap)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture3D::Internal_Create(DorodEngine.Texture3D,System.Int32,System.Int32,"
                             "System.Int32,DorodEngine.TextureFormat,System.Boolean)")(
        mono, width, height, depth, format, ToInternalBool(mipmap));
}

void Texture3D_SetPixels(Texture3D_o* self, vo::Array<Color_v>* colors)
{
    Texture3D_SetPixelsLevel(self, colors, 0);
}

void Texture3D_SetPixelsLevel(Texture3D_o* self, vo::Array<Color_v>* colors, int32_t miplevel)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozArray*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture3D::SetPixels(DorodEngine.Color[],System.Int32)")(self, colors,
                                                                                                    miplevel);
}

void Texture3D_Apply(Texture3D_o* self)
{
    Texture3D_ApplyWith(self, true, false);
}

void Texture3D_ApplyWith(Texture3D_o* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture3D::Apply(System.Boolean,System.Boolean)")(
        self, ToInternalBool(updateMipmaps), ToInternalBool(makeNoLongerReadable));
}

#define DORODENGINE_TEXTURE3D_METHODS(METHOD)                                                 \
    METHOD(.ctor, Texture3D__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(Internal_Create, Texture3D_Internal_Create, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(SetPixels, Texture3D_SetPixels, vo::kMethodPublic)                                  \
    METHOD(SetPixels, Texture3D_SetPixelsLevel, vo::kMethodPublic)                             \
    METHOD(Apply, Texture3D_Apply, vo::kMethodPublic)                                          \
    METHOD(Apply, Texture3D_ApplyWith, vo::kMethodPublic)
VO_DEFINE_CLASS(Texture3D_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Texture3D", Texture_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_TEXTURE3D_METHODS, nullptr)
} // namespace DorodEngine
