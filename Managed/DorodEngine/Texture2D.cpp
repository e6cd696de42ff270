#include "Managed/DorodEngine/Texture2D.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
const int32_t kTextureFormatRGBA32 = 4;

// The size of level miplevel: the arithmetic shift takes its count modulo 32.
int32_t LevelSize(int32_t size, int32_t miplevel)
{
    const int32_t shifted = size >> (miplevel & 31);
    return shifted < 1 ? 1 : shifted;
}
} // namespace

void Texture2D__ctor(Texture2D_o* self, int32_t width, int32_t height)
{
    Texture__ctor(self);
    Texture2D_Internal_Create(self, width, height, kTextureFormatRGBA32, true, false, nullptr);
}

void Texture2D__ctor_Format(Texture2D_o* self, int32_t width, int32_t height, int32_t format, bool mipmap)
{
    Texture__ctor(self);
    Texture2D_Internal_Create(self, width, height, format, mipmap, false, nullptr);
}

void Texture2D__ctor_Linear(Texture2D_o* self, int32_t width, int32_t height, int32_t format, bool mipmap,
                            bool linear)
{
    Texture__ctor(self);
    Texture2D_Internal_Create(self, width, height, format, mipmap, linear, nullptr);
}

void Texture2D_Internal_Create(Texture2D_o* mono, int32_t width, int32_t height, int32_t format, bool mipmap,
                               bool linear, void* nativeTex)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, int32_t, void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::Internal_Create(DorodEngine.Texture2D,System.Int32,System.Int32,"
                             "DorodEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)")(
        mono, width, height, format, ToInternalBool(mipmap), ToInternalBool(linear), nativeTex);
}

Texture2D_o* Texture2D_get_whiteTexture()
{
    typedef vo::Vo2ZozObject* (*Native)();
    return static_cast<Texture2D_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::get_whiteTexture()")());
}

void Texture2D_SetPixel(Texture2D_o* self, int32_t x, int32_t y, Color_v color)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::INTERNAL_CALL_SetPixel(DorodEngine.Texture2D,System.Int32,"
                             "System.Int32,DorodEngine.Color&)")(self, x, y, &color);
}

Color_v Texture2D_GetPixelBilinear(Texture2D_o* self, float u, float v)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float, float, Color_v*);
    return InternalCallWithResult<Color_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(DorodEngine.Texture2D,"
                                 "System.Single,System.Single,DorodEngine.Color&)"),
        self, u, v);
}

void Texture2D_SetPixels(Texture2D_o* self, vo::Array<Color_v>* colors)
{
    Texture2D_SetPixelsLevel(self, colors, 0);
}

void Texture2D_SetPixelsLevel(Texture2D_o* self, vo::Array<Color_v>* colors, int32_t miplevel)
{
    const int32_t w = LevelSize(Texture_Width(self), miplevel);
    const int32_t h = LevelSize(Texture_Height(self), miplevel);
    Texture2D_SetPixelsRect(self, 0, 0, w, h, colors, miplevel);
}

void Texture2D_SetPixelsRect(Texture2D_o* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                             vo::Array<Color_v>* colors, int32_t miplevel)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, vo::Vo2ZozArray*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                             "DorodEngine.Color[],System.Int32)")(self, x, y, blockWidth, blockHeight, colors,
                                                                  miplevel);
}

vo::Array<Color_v>* Texture2D_GetPixels(Texture2D_o* self)
{
    return Texture2D_GetPixelsLevel(self, 0);
}

vo::Array<Color_v>* Texture2D_GetPixelsLevel(Texture2D_o* self, int32_t miplevel)
{
    const int32_t w = LevelSize(Texture_Width(self), miplevel);
    const int32_t h = LevelSize(Texture_Height(self), miplevel);
    return Texture2D_GetPixelsRect(self, 0, 0, w, h, miplevel);
}

vo::Array<Color_v>* Texture2D_GetPixelsRect(Texture2D_o* self, int32_t x, int32_t y, int32_t blockWidth,
                                            int32_t blockHeight, int32_t miplevel)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, int32_t);
    return static_cast<vo::Array<Color_v>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,"
                                 "System.Int32,System.Int32)")(self, x, y, blockWidth, blockHeight, miplevel));
}

void Texture2D_Apply(Texture2D_o* self)
{
    Texture2D_ApplyWith(self, true, false);
}

void Texture2D_ApplyWith(Texture2D_o* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::Apply(System.Boolean,System.Boolean)")(
        self, ToInternalBool(updateMipmaps), ToInternalBool(makeNoLongerReadable));
}

void Texture2D_ReadPixels(Texture2D_o* self, Rect_v source, int32_t destX, int32_t destY)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Rect_v*, int32_t, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::INTERNAL_CALL_ReadPixels(DorodEngine.Texture2D,"
                             "DorodEngine.Rect&,System.Int32,System.Int32,System.Boolean)")(
        self, &source, destX, destY, ToInternalBool(true));
}

#define DORODENGINE_TEXTURE2D_METHODS(METHOD)                                                                      \
    METHOD(.ctor, Texture2D__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                      \
    METHOD(.ctor, Texture2D__ctor_Format, vo::kMethodPublic | vo::kMethodSpecialName)                               \
    METHOD(.ctor, Texture2D__ctor_Linear, vo::kMethodPublic | vo::kMethodSpecialName)                               \
    METHOD(Internal_Create, Texture2D_Internal_Create, vo::kMethodPrivate | vo::kMethodStatic)                      \
    METHOD(get_whiteTexture, Texture2D_get_whiteTexture,                                                            \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                          \
    METHOD(SetPixel, Texture2D_SetPixel, vo::kMethodPublic)                                                         \
    METHOD(GetPixelBilinear, Texture2D_GetPixelBilinear, vo::kMethodPublic)                                         \
    METHOD(SetPixels, Texture2D_SetPixels, vo::kMethodPublic)                                                       \
    METHOD(SetPixels, Texture2D_SetPixelsLevel, vo::kMethodPublic)                                                  \
    METHOD(SetPixels, Texture2D_SetPixelsRect, vo::kMethodPublic)                                                   \
    METHOD(GetPixels, Texture2D_GetPixels, vo::kMethodPublic)                                                       \
    METHOD(GetPixels, Texture2D_GetPixelsLevel, vo::kMethodPublic)                                                  \
    METHOD(GetPixels, Texture2D_GetPixelsRect, vo::kMethodPublic)                                                   \
    METHOD(Apply, Texture2D_Apply, vo::kMethodPublic)                                                               \
    METHOD(Apply, Texture2D_ApplyWith, vo::kMethodPublic)                                                           \
    METHOD(ReadPixels, Texture2D_ReadPixels, vo::kMethodPublic)
VO_DEFINE_CLASS(Texture2D_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Texture2D", Texture_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_TEXTURE2D_METHODS, nullptr)
} // namespace DorodEngine
