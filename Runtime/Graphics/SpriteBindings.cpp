// Value types cross as untyped pointers to their bytes.
#include "Runtime/Graphics/SpriteBindings.h"

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptCreatedObjects.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cmath>

namespace
{
// The getters below write whole engine structs through untyped pointers into the caller's memory.
// If one of these types grew, such a write would run past the managed value, so a size change has
// to stop the build.
static_assert(sizeof(Rectf) == 16 && sizeof(Vector2f) == 8 && sizeof(Vector4f) == 16 && sizeof(AABB) == 24,
              "the managed value types have the engine's layouts");

// Turns a managed receiver into the engine sprite, raising the managed exception when there is
// none. Callers must still test for null, because native code goes on running after the raise;
// they then return without writing a result.
Sprite* SpriteSelf(ScriptingObjectPtr self)
{
    return ScriptingReceiverOrThrow<Sprite>(self);
}

// An engine reference that resolves to nothing becomes a managed null here, so no wrapper is
// requested for it.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// Native side of Sprite.Create. It checks only the pointers it is about to read; the checks on the
// values themselves are in CreateSpriteFromScript, which may raise an exception and return null.
ScriptingObjectPtr Sprite_CUSTOM_INTERNAL_CALL_Create(ScriptingObjectPtr texture, void* rect, void* pivot,
                                                      float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                                                      void* border)
{
    if (rect == nullptr || pivot == nullptr || border == nullptr)
        return nullptr;
    // A null texture is passed on, and CreateSpriteFromScript answers it with null and no
    // exception.
    Texture2D* tex = ObjectCast<Texture2D>(GetCachedPtrFromScriptingWrapper(texture));
    Sprite* sprite = CreateSpriteFromScript(tex, *static_cast<const Rectf*>(rect), *static_cast<const Vector2f*>(pivot),
                                            pixelsPerUnit, extrude, meshType, *static_cast<const Vector4f*>(border));
    return sprite != nullptr ? GetOrCreateScriptingWrapper(sprite) : nullptr;
}

// Writes the complete value into the caller's buffer, or leaves the buffer untouched when the
// receiver is not valid. The other getters with a result pointer follow the same pattern.
void Sprite_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, void* result)
{
    if (Sprite* sprite = SpriteSelf(self))
        *static_cast<AABB*>(result) = sprite->GetBounds();
}

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, void* result)
{
    if (Sprite* sprite = SpriteSelf(self))
        *static_cast<Rectf*>(result) = sprite->GetRect();
}

// The texture comes from the current render data, so the answer may change once an atlas supplies
// other data.
ScriptingObjectPtr Sprite_CUSTOM_get_texture(ScriptingObjectPtr self)
{
    Sprite* sprite = SpriteSelf(self);
    return sprite != nullptr ? WrapperOf(sprite->GetRenderData().texture.Get()) : nullptr;
}

ScriptingObjectPtr Sprite_CUSTOM_get_associatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    Sprite* sprite = SpriteSelf(self);
    return sprite != nullptr ? WrapperOf(sprite->GetRenderData().alphaTexture.Get()) : nullptr;
}

// Unpacked sprites and rectangle-packed ones have a meaningful rectangle. For a sprite packed in
// another mode this raises an exception and leaves the result unwritten.
void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, void* result)
{
    Sprite* sprite = SpriteSelf(self);
    if (sprite == nullptr)
        return;
    const uint32_t settings = sprite->GetRenderData().settingsRaw;
    // Both bits are needed: the rectangle bit is looked at only when the packed bit is set, so an
    // unpacked sprite never raises.
    if ((settings & kSpriteSettingPacked) != 0 && (settings & kSpriteSettingPackingModeRectangle) == 0)
    {
        RaiseDorodException("Sprite is not rectangle-packed. TextureRect is invalid.");
        return;
    }
    *static_cast<Rectf*>(result) = sprite->GetRenderData().textureRect;
}

// Being unpacked is an ordinary answer here, not an error, so scripts can ask this before reading
// the packing mode or rotation, which raise for unpacked sprites.
ScriptingBool Sprite_CUSTOM_get_packed(ScriptingObjectPtr self)
{
    Sprite* sprite = SpriteSelf(self);
    return BoolToScriptingBool(sprite != nullptr && (sprite->GetRenderData().settingsRaw & kSpriteSettingPacked) != 0);
}

// The packed sprite's settings, or "Sprite is not packed." raised.
bool PackedSettings(ScriptingObjectPtr self, uint32_t& settings)
{
    Sprite* sprite = SpriteSelf(self);
    if (sprite == nullptr)
        return false;
    // Written before the packed test, so the output may hold a value even when false is returned;
    // callers use it only after true.
    settings = sprite->GetRenderData().settingsRaw;
    if ((settings & kSpriteSettingPacked) == 0)
    {
        RaiseDorodException("Sprite is not packed.");
        return false;
    }
    return true;
}

// Reads bit 1 of the raw settings: a value ending in binary 11 gives 1, one ending in 01 gives 0.
// After a raised exception the result is also 0, so 0 alone doesn't prove a mode.
int32_t Sprite_CUSTOM_get_packingMode(ScriptingObjectPtr self)
{
    uint32_t settings = 0;
    return PackedSettings(self, settings) ? int32_t((settings >> 1) & 1u) : 0;
}

// Masks first and shifts afterwards, so the neighbouring settings bits can't leak into the number
// returned.
int32_t Sprite_CUSTOM_get_packingRotation(ScriptingObjectPtr self)
{
    uint32_t settings = 0;
    return PackedSettings(self, settings)
               ? int32_t((settings & kSpriteSettingPackingRotationMask) >> kSpriteSettingPackingRotationShift)
               : 0;
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, void* result)
{
    if (Sprite* sprite = SpriteSelf(self))
        *static_cast<Vector4f*>(result) = sprite->GetBorder();
}

float Sprite_CUSTOM_get_pixelsPerUnit(ScriptingObjectPtr self)
{
    Sprite* sprite = ScriptingSelfOrThrow<Sprite>(self);
    // Zero stands for a missing sprite; CreateSpriteFromScript refuses a scale that is not above
    // zero.
    return sprite != nullptr ? sprite->GetPixelsToUnits() : 0.0f;
}

// In the DataUtility calls the sprite is an ordinary argument, yet it goes through the same
// receiver check, so a missing sprite raises as it would on a Sprite method.
void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, void* result)
{
    if (Sprite* s = SpriteSelf(sprite))
        *static_cast<Vector4f*>(result) = s->GetInnerUVs();
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, void* result)
{
    if (Sprite* s = SpriteSelf(sprite))
        *static_cast<Vector4f*>(result) = s->GetOuterUVs();
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, void* result)
{
    if (Sprite* s = SpriteSelf(sprite))
        *static_cast<Vector4f*>(result) = s->GetPadding();
}

void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, void* result)
{
    if (Sprite* s = SpriteSelf(sprite))
    {
        // Opposite borders are added per axis, x with z and y with w. A border of (4, 6, 10, 2)
        // gives a minimum size of 14 by 8.
        const Vector4f& b = s->GetBorder();
        *static_cast<Vector2f*>(result) = Vector2f(b.x + b.z, b.y + b.w);
    }
}

// The renderer's counterpart of SpriteSelf, with the same duty on callers to test for null.
SpriteRenderer* RendererSelf(ScriptingObjectPtr self)
{
    return ScriptingReceiverOrThrow<SpriteRenderer>(self);
}

ScriptingObjectPtr SpriteRenderer_CUSTOM_GetSprite_INTERNAL(ScriptingObjectPtr self)
{
    SpriteRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? WrapperOf(renderer->GetSprite().Get()) : nullptr;
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    // The renderer is given an instance ID, not a pointer, so the sprite object isn't resolved in
    // this call.
    if (SpriteRenderer* renderer = RendererSelf(self))
        renderer->SetSprite(GetInstanceIDFromScriptingWrapper(sprite));
}

void SpriteRenderer_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, void* result)
{
    if (SpriteRenderer* renderer = RendererSelf(self))
        *static_cast<ColorRGBAf*>(result) = renderer->GetColor();
}

// The value must point to a complete ColorRGBAf; it is read only once the renderer has been found.
void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, void* value)
{
    if (SpriteRenderer* renderer = RendererSelf(self))
        renderer->SetColor(*static_cast<const ColorRGBAf*>(value));
}

// The cast erases the function's signature, so the compiler can't notice when a parameter list
// stops matching the managed declaration. Change the two together.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Pairs each managed method's full name with its native function. The names are plain strings, so
// a misspelt one still compiles.
const ScriptingInternalCallEntry s_SpriteEntries[] = {
    DOROD_ENTRY("DorodEngine.Sprite::INTERNAL_CALL_Create", Sprite_CUSTOM_INTERNAL_CALL_Create),
    DOROD_ENTRY("DorodEngine.Sprite::INTERNAL_get_bounds", Sprite_CUSTOM_INTERNAL_get_bounds),
    DOROD_ENTRY("DorodEngine.Sprite::INTERNAL_get_rect", Sprite_CUSTOM_INTERNAL_get_rect),
    DOROD_ENTRY("DorodEngine.Sprite::get_texture", Sprite_CUSTOM_get_texture),
    DOROD_ENTRY("DorodEngine.Sprite::get_associatedAlphaSplitTexture", Sprite_CUSTOM_get_associatedAlphaSplitTexture),
    DOROD_ENTRY("DorodEngine.Sprite::INTERNAL_get_textureRect", Sprite_CUSTOM_INTERNAL_get_textureRect),
    DOROD_ENTRY("DorodEngine.Sprite::get_packed", Sprite_CUSTOM_get_packed),
    DOROD_ENTRY("DorodEngine.Sprite::get_packingMode", Sprite_CUSTOM_get_packingMode),
    DOROD_ENTRY("DorodEngine.Sprite::get_packingRotation", Sprite_CUSTOM_get_packingRotation),
    DOROD_ENTRY("DorodEngine.Sprite::INTERNAL_get_border", Sprite_CUSTOM_INTERNAL_get_border),
    DOROD_ENTRY("DorodEngine.Sprite::get_pixelsPerUnit", Sprite_CUSTOM_get_pixelsPerUnit),
    DOROD_ENTRY("DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV),
    DOROD_ENTRY("DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV),
    DOROD_ENTRY("DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", DataUtility_CUSTOM_INTERNAL_CALL_GetPadding),
    DOROD_ENTRY("DorodEngine.Sprites.DataUtility::Internal_GetMinSize", DataUtility_CUSTOM_Internal_GetMinSize),
    DOROD_ENTRY("DorodEngine.SpriteRenderer::GetSprite_INTERNAL", SpriteRenderer_CUSTOM_GetSprite_INTERNAL),
    DOROD_ENTRY("DorodEngine.SpriteRenderer::SetSprite_INTERNAL", SpriteRenderer_CUSTOM_SetSprite_INTERNAL),
    DOROD_ENTRY("DorodEngine.SpriteRenderer::INTERNAL_get_color", SpriteRenderer_CUSTOM_INTERNAL_get_color),
    DOROD_ENTRY("DorodEngine.SpriteRenderer::INTERNAL_set_color", SpriteRenderer_CUSTOM_INTERNAL_set_color),
};
#undef DOROD_ENTRY
} // namespace

// Validates a script's request and builds the sprite. Checks run in order: texture, rectangle,
// then scale, and the first failure returns null, with an exception for the last two. No object is
// created until they have passed.
Sprite* CreateSpriteFromScript(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit,
                               uint32_t extrude, int32_t meshType, const Vector4f& border)
{
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    // The extent against the image first; then what would reach the pixel
    // cut as floor(NaN) or a negative area, refused with the same text.
    const bool outside = rect.x + rect.width > float(width) || rect.y + rect.height > float(height);
    // Comparisons with NaN are false, so a NaN position or size would pass both the extent test
    // and the tests against zero; only this check stops it. It also catches a position of minus
    // infinity, which never exceeds the image.
    const bool finite =
        std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    // Touching the edge is allowed: on a 64 pixel wide texture, x 32 with width 32 reaches 64 and
    // passes, while x 40 with width 32 reaches 72 and is refused.
    if (outside || !finite || rect.width <= 0.0f || rect.height <= 0.0f)
    {
        RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", double(rect.x),
                               double(rect.y), double(rect.width), double(rect.height), width, height);
        return nullptr;
    }
    // Written as a negated "greater than" so that NaN fails as well as zero and negative numbers;
    // infinity is above zero and needs the second test.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
    {
        RaiseArgumentException("PixelToUnits must be set to a positive non-zero value.");
        return nullptr;
    }
    // The sprite gets a wrapper of its own, which Sprite.Create returns.
    return CreateEngineObjectFromScript<Sprite>(nullptr, [&](Sprite& made) {
        // The rectangle and scale have been checked by now, so the sprite is initialised with
        // finite numbers and an area above zero.
        made.Initialize(texture, rect, pivot, extrude, SpriteMeshType(meshType), border, false, pixelsPerUnit, -1.0f);
        return true;
    });
}

// Registers the whole table with the scripting runtime. It has to run before scripts call these
// methods.
void RegisterInternalCalls_Sprites()
{
    // The count is computed from the array, so a new table entry needs no change here.
    ScriptingAddInternalCalls(s_SpriteEntries, sizeof(s_SpriteEntries) / sizeof(s_SpriteEntries[0]));
}
