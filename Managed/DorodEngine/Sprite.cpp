/*
 * Turns the managed Sprite calls into engine internal calls, each looked up by its full managed
 * signature. Structures cross that boundary by address: Create passes pointers to its arguments,
 * and the structure getters let the native fill a result that is then returned by value. Object
 * results come back as the base object type and are cast to the expected class, while plain
 * numbers are returned as they are.
 */
#include "Managed/DorodEngine/Sprite.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Sprite_o* Sprite_o::Create(Texture2D_o* texture, Rect_v rect, Vector2_v pivot)
{
    // The value-initialized Vector4_v is the zero border; the native call itself sits in the long
    // form alone.
    return Create(texture, rect, pivot, 100.0f, 0, 1, Vector4_v{});
}

Sprite_o* Sprite_o::Create(Texture2D_o* texture, Rect_v rect, Vector2_v pivot, float pixelsPerUnit, uint32_t extrude,
                           int32_t meshType, Vector4_v border)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, void*, void*, float, uint32_t, int32_t, void*);
    // The structures are by-value parameters, so the addresses passed here point at this call's
    // own copies and hold only until it returns. The signature string marks the same three
    // parameters with "&".
    return static_cast<Sprite_o*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.Sprite::INTERNAL_CALL_Create(DorodEngine.Texture2D,DorodEngine.Rect&,DorodEngine."
                "Vector2&,System.Single,System.UInt32,DorodEngine.SpriteMeshType,DorodEngine.Vector4&)")(
        texture, &rect, &pivot, pixelsPerUnit, extrude, meshType, &border));
}

// NAME becomes part of both the C++ getter and the native's name, so the two must match in
// spelling. TYPE picks the C++ structure and MANAGED the name in the signature: textureRect with
// Rect yields get_textureRect, calling
// "DorodEngine.Sprite::INTERNAL_get_textureRect(DorodEngine.Rect&)".
#define DORODENGINE_SPRITE_BY_REFERENCE(NAME, TYPE, MANAGED)                                                 \
    TYPE##_v Sprite_o::get_##NAME()                                                                          \
    {                                                                                                        \
        typedef void (*Native)(vo::Vo2ZozObject*, void*);                                                \
        return InternalCallWithResult<TYPE##_v>(                                                             \
            VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::INTERNAL_get_" #NAME "(DorodEngine." MANAGED "&)"), \
            this);                                                                                           \
    }
DORODENGINE_SPRITE_BY_REFERENCE(bounds, Bounds, "Bounds")
DORODENGINE_SPRITE_BY_REFERENCE(rect, Rect, "Rect")
DORODENGINE_SPRITE_BY_REFERENCE(textureRect, Rect, "Rect")
DORODENGINE_SPRITE_BY_REFERENCE(border, Vector4, "Vector4")
#undef DORODENGINE_SPRITE_BY_REFERENCE

Texture2D_o* Sprite_o::get_texture()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Texture2D_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_texture()")(this));
}

Texture2D_o* Sprite_o::get_associatedAlphaSplitTexture()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Texture2D_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_associatedAlphaSplitTexture()")(this));
}

bool Sprite_o::get_packed()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_packed()")(this));
}

int32_t Sprite_o::get_packingMode()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_packingMode()")(this);
}

int32_t Sprite_o::get_packingRotation()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_packingRotation()")(this);
}

float Sprite_o::get_pixelsPerUnit()
{
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Sprite::get_pixelsPerUnit()")(this);
}
} // namespace DorodEngine
