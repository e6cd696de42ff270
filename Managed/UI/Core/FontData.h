// DorodEngine.UI.FontData: the stored font and layout settings of a text:
// the font, its size and style, best fit with its limits, the anchor, the
// two overflow modes (0 keeps the text inside its rectangle, 1 lets it run
// past), rich text and the line spacing. The properties store what they are
// given; only reading the record from scene data clamps the sizes, so that
// after loading 0 <= minSize <= fontSize <= maxSize <= 300 holds. The plain
// constructor leaves every field zero; texts start from defaultFontData.
//
// Stored scene data: m_Font (formerly "font"), m_FontSize ("fontSize"),
// m_FontStyle ("fontStyle"), m_BestFit, m_MinSize, m_MaxSize, m_Alignment
// ("alignment"), m_AlignByGeometry, m_RichText ("richText"),
// m_HorizontalOverflow, m_VerticalOverflow, m_LineSpacing.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/FontStyle.h"
#include "Managed/DorodEngine/TextRenderingModule/TextAnchor.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
void FontData_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(FontData, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic | vo::kClassSerializable,
    INTERFACES(ISerializationCallbackReceiver_o),
    FIELD(Private, Font_o*, m_Font),
    FIELD(Private, int32_t, m_FontSize),
    FIELD(Private, FontStyle_v, m_FontStyle),
    FIELD(Private, bool, m_BestFit),
    FIELD(Private, int32_t, m_MinSize),
    FIELD(Private, int32_t, m_MaxSize),
    FIELD(Private, TextAnchor_v, m_Alignment),
    FIELD(Private, bool, m_AlignByGeometry),
    FIELD(Private, bool, m_RichText),
    FIELD(Private, int32_t, m_HorizontalOverflow),
    FIELD(Private, int32_t, m_VerticalOverflow),
    FIELD(Private, float, m_LineSpacing),
    // Size 14, limits 10 and 40, rich text, line spacing 1, the rest zero.
    STATIC_PROPERTY(Public, FontData_o*, defaultFontData, get),
    PROPERTY(Public, Font_o*, font, get, set),
    PROPERTY(Public, int32_t, fontSize, get, set),
    PROPERTY(Public, FontStyle_v, fontStyle, get, set),
    PROPERTY(Public, bool, bestFit, get, set),
    PROPERTY(Public, int32_t, minSize, get, set),
    PROPERTY(Public, int32_t, maxSize, get, set),
    PROPERTY(Public, TextAnchor_v, alignment, get, set),
    PROPERTY(Public, bool, alignByGeometry, get, set),
    PROPERTY(Public, bool, richText, get, set),
    PROPERTY(Public, int32_t, horizontalOverflow, get, set),
    PROPERTY(Public, int32_t, verticalOverflow, get, set),
    PROPERTY(Public, float, lineSpacing, get, set),
    METHOD(Public | Virtual | NewSlot | Final, void, OnBeforeSerialize, ()),
    // fontSize into 0..300, then minSize into 0..fontSize, then maxSize into
    // fontSize..300.
    METHOD(Public | Virtual | NewSlot | Final, void, OnAfterDeserialize, ()),
    HOOK(FontData_Hook));
} // namespace DorodEngine::UI
