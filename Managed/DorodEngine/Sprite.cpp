#include "Managed/DorodEngine/Sprite.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Sprite__ctor(Sprite_o* self)
{
    Object__ctor(self);
}

Sprite_o* Sprite_Create(Texture2D_o* texture, Rect_v rect, Vector2_v pivot)
{
    return Sprite_Create(texture, rect, pivot, 100.0f, 0, 1, Vector4_v{});
}

Sprite_o* Sprite_Create(Texture2D_o* texture, Rect_v rect, Vector2_v pivot, float pixelsPerUnit, uint32_t extrude,
                        int32_t meshType, Vector4_v border)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, void*, void*, float, uint32_t, int32_t, void*);
    return static_cast<Sprite_o*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.Sprite::INTERNAL_CALL_Create(DorodEngine.Texture2D,DorodEngine.Rect&,DorodEngine."
                "Vector2&,System.Single,System.UInt32,DorodEngine.SpriteMeshType,DorodEngine.Vector4&)")(
        texture, &rect, &pivot, pixelsPerUnit, extrude, meshType, &border));
}

#define DORODENGINE_SPRITE_BY_REFERENCE(NAME, TYPE, MANAGED)                                                 \
    TYPE##_v Sprite_get_##NAME(Sprite_o* self)                                                               \
    {                                                                                                        \
        typedef void (*Native)(vo::Vo2ZozObject*, void*);                                                \
        return InternalCallWithResult<TYPE##_v>(                                                             \
            VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::INTERNAL_get_" #NAME "(DorodEngine." MANAGED "&)"), \
            self);                                                                                           \
    }
DORODENGINE_SPRITE_BY_REFERENCE(bounds, Bounds, "Bounds")
DORODENGINE_SPRITE_BY_REFERENCE(rect, Rect, "Rect")
DORODENGINE_SPRITE_BY_REFERENCE(textureRect, Rect, "Rect")
DORODENGINE_SPRITE_BY_REFERENCE(border, Vector4, "Vector4")
#undef DORODENGINE_SPRITE_BY_REFERENCE

Texture2D_o* Sprite_get_texture(Sprite_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Texture2D_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_texture()")(self));
}

Texture2D_o* Sprite_get_associatedAlphaSplitTexture(Sprite_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Texture2D_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_associatedAlphaSplitTexture()")(self));
}

bool Sprite_get_packed(Sprite_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_packed()")(self));
}

int32_t Sprite_get_packingMode(Sprite_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_packingMode()")(self);
}

int32_t Sprite_get_packingRotation(Sprite_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_packingRotation()")(self);
}

float Sprite_get_pixelsPerUnit(Sprite_o* self)
{
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_pixelsPerUnit()")(self);
}

Sprite_o* Sprite_Create3(Texture2D_o* texture, Rect_v rect, Vector2_v pivot)
{
    return Sprite_Create(texture, rect, pivot);
}

Sprite_o* Sprite_Create7(Texture2D_o* texture, Rect_v rect, Vector2_v pivot, float pixelsPerUnit, uint32_t extrude,
                         int32_t meshType, Vector4_v border)
{
    return Sprite_Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border);
}

#define DORODENGINE_SPRITE_METHODS(METHOD)                                                                            \
    METHOD(.ctor, Sprite__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                           \
    METHOD(Create, Sprite_Create3, vo::kMethodPublic | vo::kMethodStatic)                                             \
    METHOD(Create, Sprite_Create7, vo::kMethodPublic | vo::kMethodStatic)                                             \
    METHOD(get_bounds, Sprite_get_bounds, vo::kMethodPublic | vo::kMethodSpecialName)                                 \
    METHOD(get_rect, Sprite_get_rect, vo::kMethodPublic | vo::kMethodSpecialName)                                     \
    METHOD(get_textureRect, Sprite_get_textureRect, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(get_border, Sprite_get_border, vo::kMethodPublic | vo::kMethodSpecialName)                                 \
    METHOD(get_texture, Sprite_get_texture, vo::kMethodPublic | vo::kMethodSpecialName)                               \
    METHOD(get_associatedAlphaSplitTexture, Sprite_get_associatedAlphaSplitTexture,                                   \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                                \
    METHOD(get_packed, Sprite_get_packed, vo::kMethodPublic | vo::kMethodSpecialName)                                 \
    METHOD(get_packingMode, Sprite_get_packingMode, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(get_packingRotation, Sprite_get_packingRotation, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(get_pixelsPerUnit, Sprite_get_pixelsPerUnit, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Sprite_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Sprite", Object_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_SPRITE_METHODS, nullptr)
} // namespace DorodEngine
