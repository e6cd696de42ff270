// DorodEngine.GUISettings and DorodEngine.GUISkin. A skin is a script asset
// holding a font, the styles of the standard controls in a fixed order (the
// serialized order the skin data relies on), further named styles and the
// text-editing settings. The GUI has one current skin; making a skin current
// hands its font (none when it has none) to the native side as the default.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// [SerializeField] on each of the class's own serialized private fields.
void MarkGUISerializedFields(vo::ClassInfo* klass);

VO_MANAGED_CLASS(GUISettings, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, bool, m_WordOnDoubleClick, true),
    FIELD(Private, bool, m_LineOnTripleClick, true),
    FIELD(Private, Color_v, m_CursorColor, (Color_v{1.0f, 1.0f, 1.0f, 1.0f})),
    // Seconds; negative for the platform's period.
    FIELD(Private, float, m_CursorFlashPeriod, -1.0f),
    FIELD(Private, Color_v, m_SelectionColor, (Color_v{0.5f, 0.5f, 1.0f, 1.0f})),
    METHOD(Public | SpecialName, bool, get_wordOnDoubleClick, ()),
    METHOD(Public | SpecialName, bool, get_lineOnTripleClick, ()),
    METHOD(Public | SpecialName, Color_v, get_cursorColor, ()),
    // The stored period when 0 or more, else the platform's.
    METHOD(Public | SpecialName, float, get_cursorFlashPeriod, ()),
    METHOD(Public | SpecialName, Color_v, get_selectionColor, ()),
    STATIC_METHOD(Private, float, Internal_GetCursorFlashSpeed, ()),
    HOOK(MarkGUISerializedFields));

GUISettings_o* NewGUISettings();

using GUISkinStyleArray = vo::Array<GUIStyle_o*>;

VO_MANAGED_CLASS(GUISkin, ScriptableObject_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, Font_o*, m_Font),
    FIELD(Private, GUIStyle_o*, m_box),
    FIELD(Private, GUIStyle_o*, m_button),
    FIELD(Private, GUIStyle_o*, m_toggle),
    FIELD(Private, GUIStyle_o*, m_label),
    FIELD(Private, GUIStyle_o*, m_textField),
    FIELD(Private, GUIStyle_o*, m_textArea),
    FIELD(Private, GUIStyle_o*, m_window),
    FIELD(Private, GUIStyle_o*, m_horizontalSlider),
    FIELD(Private, GUIStyle_o*, m_horizontalSliderThumb),
    FIELD(Private, GUIStyle_o*, m_verticalSlider),
    FIELD(Private, GUIStyle_o*, m_verticalSliderThumb),
    FIELD(Private, GUIStyle_o*, m_horizontalScrollbar),
    FIELD(Private, GUIStyle_o*, m_horizontalScrollbarThumb),
    FIELD(Private, GUIStyle_o*, m_horizontalScrollbarLeftButton),
    FIELD(Private, GUIStyle_o*, m_horizontalScrollbarRightButton),
    FIELD(Private, GUIStyle_o*, m_verticalScrollbar),
    FIELD(Private, GUIStyle_o*, m_verticalScrollbarThumb),
    FIELD(Private, GUIStyle_o*, m_verticalScrollbarUpButton),
    FIELD(Private, GUIStyle_o*, m_verticalScrollbarDownButton),
    FIELD(Private, GUIStyle_o*, m_ScrollView),
    // Older data names it "customStyles".
    FIELD(Private, GUISkinStyleArray*, m_CustomStyles),
    FIELD(Private, GUISettings_o*, m_Settings, NewGUISettings()),
    // The skin made current last.
    STATIC_FIELD(Public, GUISkin_o*, current),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, Font_o*, get_font, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_box, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_button, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_toggle, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_label, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_textField, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_textArea, ()),
    METHOD(Public | SpecialName, GUIStyle_o*, get_window, ()),
    METHOD(Public | SpecialName, GUISkinStyleArray*, get_customStyles, ()),
    METHOD(Public | SpecialName, GUISettings_o*, get_settings, ()),
    // Slot index (0 to 19) of the standard styles in their fixed order;
    // ArgumentOutOfRangeException outside it.
    METHOD(Public, GUIStyle_o*, GetStandardStyle, (int32_t index)),
    // This skin becomes current and its font the native default font.
    METHOD(Public, void, MakeCurrent, ()),
    HOOK(MarkGUISerializedFields));

constexpr int32_t kGUISkinStandardStyleCount = 20;

GUISkin_o* NewGUISkin();
} // namespace DorodEngine
