// DorodEngine.UI.Image: a maskable graphic that draws a sprite (the override
// sprite while one is alive, else the sprite) in one of four ways: one quad
// (Simple, which may keep the sprite's aspect inside the rect), a nine-slice
// grid by the sprite's border (Sliced), the sprite's centre repeated over the
// rect (Tiled, at most 65000 vertices: larger tiles past that, keeping their
// shape), or a part of the quad cut by a fill method and amount (Filled:
// horizontal, vertical, or swept about a corner, an edge's middle or the
// centre). Without a sprite it draws the graphic's plain quad.
//
// It answers layout with the sprite's natural size (the border sums for
// sliced and tiled images) in units of pixelsPerUnit, and may refuse raycasts
// on pixels whose alpha is below alphaHitTestMinimumThreshold. A sprite whose
// texture is split into colour and alpha draws with the canvas module's ETC1
// material unless a material is set, and its alpha texture goes to the
// canvas renderer with the material.
//
// Stored scene data: m_Sprite (formerly "m_Frame"), m_Type, m_PreserveAspect,
// m_FillCenter, m_FillMethod, m_FillAmount, m_FillClockwise, m_FillOrigin
// (and the graphic's material, formerly "m_Mat"). After loading, an origin out
// of its method's range becomes 0 and the amount is clamped to 0..1.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/UI/Core/MaskableGraphic.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
// Image.Type and Image.FillMethod (defined after Image, the type they are nested in).
enum class Image_Type : int32_t;
enum class Image_FillMethod : int32_t;

using Vector2Array = vo::Array<Vector2_v>;

VO_MANAGED_CLASS(Image, MaskableGraphic_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ISerializationCallbackReceiver_o, ILayoutElement_o, ICanvasRaycastFilter_o),
    FIELD(Private, Sprite_o*, m_Sprite),
    FIELD_ATTRIBUTES(m_Sprite, SerializeField_o),
    FIELD(Private | NonSerialized, Sprite_o*, m_OverrideSprite),
    FIELD(Private, Image_Type, m_Type),
    FIELD_ATTRIBUTES(m_Type, SerializeField_o),
    FIELD(Private, bool, m_PreserveAspect),
    FIELD_ATTRIBUTES(m_PreserveAspect, SerializeField_o),
    FIELD(Private, bool, m_FillCenter, true),
    FIELD_ATTRIBUTES(m_FillCenter, SerializeField_o),
    FIELD(Private, Image_FillMethod, m_FillMethod, static_cast<Image_FillMethod>(4)),
    FIELD_ATTRIBUTES(m_FillMethod, SerializeField_o),
    FIELD(Private, float, m_FillAmount, 1.0f),
    FIELD_ATTRIBUTES(m_FillAmount, SerializeField_o),
    FIELD(Private, bool, m_FillClockwise, true),
    FIELD_ATTRIBUTES(m_FillClockwise, SerializeField_o),
    FIELD(Private, int32_t, m_FillOrigin),
    FIELD_ATTRIBUTES(m_FillOrigin, SerializeField_o),
    FIELD(Private | NonSerialized, float, m_AlphaHitTestMinimumThreshold),
    // An unknown type value was logged (once per image).
    FIELD(Private | NonSerialized, bool, m_LoggedUnknownType),
    STATIC_FIELD(Protected, Material_o*, s_ETC1DefaultUI),
    STATIC_FIELD(Private | InitOnly, Vector2Array*, s_VertScratch, Vector2Array::New(4)),
    STATIC_FIELD(Private | InitOnly, Vector2Array*, s_UVScratch, Vector2Array::New(4)),
    STATIC_FIELD(Private | InitOnly, Vector3Array*, s_Xy, Vector3Array::New(4)),
    STATIC_FIELD(Private | InitOnly, Vector3Array*, s_Uv, Vector3Array::New(4)),
    CTOR(Protected, ()),
    PROPERTY(Public, Sprite_o*, sprite, get, set),
    PROPERTY(Public, Sprite_o*, overrideSprite, get, set),
    PROPERTY(Private, Sprite_o*, activeSprite, get),
    PROPERTY(Public, Image_Type, type, get, set),
    PROPERTY(Public, bool, preserveAspect, get, set),
    PROPERTY(Public, bool, fillCenter, get, set),
    PROPERTY(Public, Image_FillMethod, fillMethod, get, set),
    PROPERTY(Public, float, fillAmount, get, set),
    PROPERTY(Public, bool, fillClockwise, get, set),
    PROPERTY(Public, int32_t, fillOrigin, get, set),
    // Obsolete: "eventAlphaThreshold has been deprecated. Use
    // eventMinimumAlphaThreshold instead (DorodUpgradable) -> alphaHitTestMinimumThreshold".
    PROPERTY(Public, float, eventAlphaThreshold, get, set),
    PROPERTY(Public, float, alphaHitTestMinimumThreshold, get, set),
    STATIC_PROPERTY(Public, Material_o*, defaultETC1GraphicMaterial, get),
    METHOD(Public | Virtual, Texture_o*, get_mainTexture, ()),
    PROPERTY(Public, bool, hasBorder, get),
    PROPERTY(Public, float, pixelsPerUnit, get),
    METHOD(Public | Virtual, Material_o*, get_material, ()),
    METHOD(Public | Virtual, void, set_material, (Material_o * value)),
    METHOD(Public | Virtual | NewSlot | Final, void, OnBeforeSerialize, ()),
    METHOD(Public | Virtual | NewSlot | Final, void, OnAfterDeserialize, ()),
    METHOD(Public | Virtual, void, SetNativeSize, ()),
    METHOD(Protected | Virtual, void, OnPopulateMesh, (VertexHelper_o * toFill)),
    METHOD(Protected | Virtual, void, UpdateMaterial, ()),
    METHOD(Private, void, GenerateSimpleSprite, (VertexHelper_o * vh, bool lPreserveAspect)),
    METHOD(Private, void, GenerateSlicedSprite, (VertexHelper_o * toFill)),
    METHOD(Private, void, GenerateTiledSprite, (VertexHelper_o * toFill)),
    STATIC_METHOD(Private, void, AddQuad,
                  (VertexHelper_o * vertexHelper, Vector3Array* quadPositions, Color32_v color, Vector3Array* quadUVs)),
    STATIC_METHOD(Private, void, AddQuad,
                  (VertexHelper_o * vertexHelper, Vector2_v posMin, Vector2_v posMax, Color32_v color, Vector2_v uvMin,
                   Vector2_v uvMax)),
    METHOD(Private, Vector4_v, GetAdjustedBorders, (Vector4_v border, Rect_v adjustedRect)),
    METHOD(Private, Vector4_v, GetDrawingDimensions, (bool shouldPreserveAspect)),
    METHOD(Private, void, GenerateFilledSprite, (VertexHelper_o * toFill, bool preserveAspect)),
    STATIC_METHOD(Private, bool, RadialCut, (Vector3Array * xy, Vector3Array* uv, float fill, bool invert, int32_t corner)),
    STATIC_METHOD(Private, void, RadialCut, (Vector3Array * xy, float cos, float sin, bool invert, int32_t corner)),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_layoutPriority, ()),
    METHOD(Public | Virtual | NewSlot, bool, IsRaycastLocationValid, (Vector2_v screenPoint, Camera_o* eventCamera)),
    METHOD(Private, Vector2_v, MapCoordinate, (Vector2_v local, Rect_v rect)),
    // Tests drive the radial cut directly.
    CPP(static bool RadialCutForTests(Vector3Array* xy, Vector3Array* uv, float fill, bool invert, int32_t corner)
        {
            return RadialCut(xy, uv, fill, invert, corner);
        }));

VO_MANAGED_ENUM(Image_Type, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Image_o, "Type"),
    VALUE(Simple, 0),
    VALUE(Sliced, 1),
    VALUE(Tiled, 2),
    VALUE(Filled, 3));

VO_MANAGED_ENUM(Image_FillMethod, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Image_o, "FillMethod"),
    VALUE(Horizontal, 0),
    VALUE(Vertical, 1),
    VALUE(Radial90, 2),
    VALUE(Radial180, 3),
    VALUE(Radial360, 4));
} // namespace DorodEngine::UI
