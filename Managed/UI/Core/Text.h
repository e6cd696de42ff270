// DorodEngine.UI.Text: a maskable graphic that draws a string in a font. It
// hands the string and settings built from its FontData to the engine's
// text generator and turns the generated glyph quads into its mesh, scaled
// from generator pixels to units (pixelsPerUnit) and moved as a whole by
// one offset that puts its first vertex on a pixel of a pixel-perfect
// canvas; the generator's last quad is never drawn. At most 16249 quads are
// drawn (the vertex helper refuses 65000 vertices); a longer text logs one
// error per rebuild and draws its first 16249 quads. While enabled it is
// tracked under its font, so that an atlas rebuild of a dynamic font
// rebuilds it: at once when the canvas update registry is in a pass, else
// by marking it dirty. It answers the layout system with the generator's
// preferred sizes. The properties store only a changed value.
//
// Stored scene data: m_FontData, m_Text.
#pragma once

#include "Managed/DorodEngine/TextRenderingModule/TextGenerator.h"
#include "Managed/UI/Core/FontData.h"
#include "Managed/UI/Core/MaskableGraphic.h"
#include "Managed/UI/Layout/ILayoutElement.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(Text, MaskableGraphic_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ILayoutElement_o),
    FIELD(Private, FontData_o*, m_FontData, FontData_o::get_defaultFontData()),
    FIELD_ATTRIBUTES(m_FontData, SerializeField_o),
    FIELD(Protected, vo::Vo2ZozString*, m_Text, VO_LITERAL("")),
    FIELD_ATTRIBUTES(m_Text, SerializeField_o),
    FIELD(Private | NonSerialized, TextGenerator_o*, m_TextCache),
    FIELD(Private | NonSerialized, TextGenerator_o*, m_TextCacheForLayout),
    FIELD(Protected | NonSerialized, bool, m_DisableFontTextureRebuiltCallback),
    FIELD(Private | InitOnly | NonSerialized, UIVertexArray*, m_TempVerts, UIVertexArray::New(4)),
    CTOR(Protected, ()),
    PROPERTY(Public, TextGenerator_o*, cachedTextGenerator, get),
    PROPERTY(Public, TextGenerator_o*, cachedTextGeneratorForLayout, get),
    METHOD(Public | Virtual, Texture_o*, get_mainTexture, ()),
    METHOD(Public, void, FontTextureChanged, ()),
    PROPERTY(Public, Font_o*, font, get, set),
    METHOD(Public | Virtual | NewSlot | SpecialName, vo::Vo2ZozString*, get_text, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_text, (vo::Vo2ZozString * value)),
    PROPERTY(Public, bool, supportRichText, get, set),
    PROPERTY(Public, bool, resizeTextForBestFit, get, set),
    PROPERTY(Public, int32_t, resizeTextMinSize, get, set),
    PROPERTY(Public, int32_t, resizeTextMaxSize, get, set),
    PROPERTY(Public, TextAnchor_v, alignment, get, set),
    PROPERTY(Public, bool, alignByGeometry, get, set),
    PROPERTY(Public, int32_t, fontSize, get, set),
    PROPERTY(Public, int32_t, horizontalOverflow, get, set),
    PROPERTY(Public, int32_t, verticalOverflow, get, set),
    PROPERTY(Public, float, lineSpacing, get, set),
    PROPERTY(Public, FontStyle_v, fontStyle, get, set),
    // 1 without a canvas; the canvas's scale factor without a font or for a
    // dynamic one; else the font's own size over fontSize (1 when either is
    // not positive).
    PROPERTY(Public, float, pixelsPerUnit, get),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, UpdateGeometry, ()),
    // The built-in "Arial.ttf".
    METHOD(Protected, void, AssignDefaultFont, ()),
    // Sizes and best-fit limits only for a dynamic font.
    METHOD(Public, TextGenerationSettings_v, GetGenerationSettings, (Vector2_v extents)),
    // (0, 0) for a value outside the nine anchors.
    STATIC_METHOD(Public, Vector2_v, GetTextAnchorPivot, (TextAnchor_v anchor)),
    METHOD(Protected | Virtual, void, OnPopulateMesh, (VertexHelper_o * toFill)),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_layoutPriority, ()),
    // Tests read the font data and the guard.
    CPP(FontData_o* fontData() const { return m_FontData; }
        bool rebuildingMesh() const { return m_DisableFontTextureRebuiltCallback; }));

// The most quads a text draws: 4 vertices each, below the vertex helper's
// limit of 65000.
constexpr int32_t kTextMaxQuads = 16249;
} // namespace DorodEngine::UI
