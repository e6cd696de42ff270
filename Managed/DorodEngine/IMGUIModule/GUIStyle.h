// DorodEngine.GUIStyleState and DorodEngine.GUIStyle: the managed faces of
// the native style records. A style owns its record (made by Init in the
// constructor, freed by Cleanup from the finaliser, which the runtime runs
// on the main thread) and hands out wrappers of its eight states and four
// offsets that point into it; each wrapper keeps the style referenced, so
// the record outlives it, and never frees it. A state made by its own
// constructor owns its record instead. Every property goes through a
// native; drawing and measuring pass the record's pointer.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(GUIStyleState, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private | NonSerialized, intptr_t, m_NativePtr),
    // The style whose record holds this state; null when the state owns it
    // (typed as an object: the style's class is defined after this one).
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, m_SourceStyle),
    FIELD(Private | NonSerialized, Texture2D_o*, m_Background),
    CTOR(Public, ()),
    CTOR(Private, (vo::Vo2ZozObject* sourceStyle, intptr_t source)),
    // A borrowing wrapper with its background read into the cache.
    STATIC_METHOD(Private, GUIStyleState_o*, GetGUIStyleState, (vo::Vo2ZozObject* sourceStyle, intptr_t source)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Private, void, Init, ()),
    METHOD(Private, void, Cleanup, ()),
    // The background as last read or set.
    METHOD(Public | SpecialName, Texture2D_o*, get_background, ()),
    METHOD(Public | SpecialName, void, set_background, (Texture2D_o* value)),
    METHOD(Public | SpecialName, void, set_textColor, (Color_v value)),
    METHOD(Private, Texture2D_o*, GetBackgroundInternal, ()),
    METHOD(Private, void, SetBackgroundInternal, (Texture2D_o* value)),
    METHOD(Private, void, INTERNAL_set_textColor, (Color_v* value)));

// The record the native text-selection drawing reads, field for field.
VO_MANAGED_STRUCT(Internal_DrawWithTextSelectionArguments, kIMGUIModuleAssembly, "DorodEngine", 0,
    FIELD(Public, intptr_t, target),
    FIELD(Public, Rect_v, position),
    FIELD(Public, int32_t, firstPos),
    FIELD(Public, int32_t, lastPos),
    FIELD(Public, Color_v, cursorColor),
    FIELD(Public, Color_v, selectionColor),
    FIELD(Public, int32_t, isHover),
    FIELD(Public, int32_t, isActive),
    FIELD(Public, int32_t, on),
    FIELD(Public, int32_t, hasKeyboardFocus),
    FIELD(Public, int32_t, drawSelectionAsComposition));

using GUIStyleStateCache = GUIStyleState_o*;
using GUIStyleOffsetCache = RectOffset_o*;

VO_MANAGED_CLASS(GUIStyle, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private | NonSerialized, intptr_t, m_NativePtr),
    // State wrappers by index (normal, hover, active, focused, then the four
    // "on" states), made on first access.
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_Normal),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_Hover),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_Active),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_Focused),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_OnNormal),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_OnHover),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_OnActive),
    FIELD(Private | NonSerialized, GUIStyleStateCache, m_OnFocused),
    // Offset wrappers by index: border, margin, padding, overflow.
    FIELD(Private | NonSerialized, GUIStyleOffsetCache, m_Border),
    FIELD(Private | NonSerialized, GUIStyleOffsetCache, m_Margin),
    FIELD(Private | NonSerialized, GUIStyleOffsetCache, m_Padding),
    FIELD(Private | NonSerialized, GUIStyleOffsetCache, m_Overflow),
    STATIC_FIELD(Public, bool, showKeyboardFocus, true),
    STATIC_FIELD(Private, GUIStyle_o*, s_None),
    CTOR(Public, ()),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Private, void, Init, ()),
    METHOD(Private, void, Cleanup, ()),
    // The record was replaced by deserialization: the wrappers are made
    // afresh on their next access.
    METHOD(Private, void, InternalOnAfterDeserialize, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_name, ()),
    // The wrapper of state or offset index; ArgumentOutOfRangeException
    // outside 0 to 7 and 0 to 3.
    METHOD(Public, GUIStyleState_o*, GetStyleState, (int32_t index)),
    METHOD(Public, RectOffset_o*, GetRectOffset, (int32_t index)),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_normal, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_hover, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_active, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_focused, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_onNormal, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_onHover, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_onActive, ()),
    METHOD(Public | SpecialName, GUIStyleState_o*, get_onFocused, ()),
    METHOD(Public | SpecialName, RectOffset_o*, get_border, ()),
    METHOD(Public | SpecialName, RectOffset_o*, get_margin, ()),
    METHOD(Public | SpecialName, RectOffset_o*, get_padding, ()),
    METHOD(Public | SpecialName, RectOffset_o*, get_overflow, ()),
    // Copies the four values of value into the padding record;
    // NullReferenceException for null.
    METHOD(Public | SpecialName, void, set_padding, (RectOffset_o* value)),
    METHOD(Public | SpecialName, int32_t, get_imagePosition, ()),
    METHOD(Public | SpecialName, void, set_alignment, (int32_t value)),
    METHOD(Public | SpecialName, bool, get_wordWrap, ()),
    METHOD(Public | SpecialName, void, set_wordWrap, (bool value)),
    METHOD(Public | SpecialName, Vector2_v, get_contentOffset, ()),
    METHOD(Public | SpecialName, void, set_contentOffset, (Vector2_v value)),
    METHOD(Public | SpecialName, void, set_Internal_clipOffset, (Vector2_v value)),
    METHOD(Public | SpecialName, float, get_fixedWidth, ()),
    METHOD(Public | SpecialName, float, get_fixedHeight, ()),
    METHOD(Public | SpecialName, bool, get_stretchWidth, ()),
    METHOD(Public | SpecialName, void, set_stretchWidth, (bool value)),
    METHOD(Public | SpecialName, bool, get_stretchHeight, ()),
    METHOD(Public | SpecialName, void, set_stretchHeight, (bool value)),
    METHOD(Public | SpecialName, void, set_fontSize, (int32_t value)),
    METHOD(Public | SpecialName, Font_o*, get_font, ()),
    // The native line height rounded half to even.
    METHOD(Public | SpecialName, float, get_lineHeight, ()),
    // No fixed height, word wrap on and not image only.
    METHOD(Public | SpecialName, bool, get_heightDependsOnWidth, ()),
    // Null content is logged and draws nothing.
    METHOD(Public, void, Draw, (Rect_v position, GUIContent_o* content, int32_t controlID, bool on)),
    METHOD(Public, void, Draw, (Rect_v position, GUIContent_o* content, int32_t controlID)),
    // On repaint only: the cursor in the skin's cursor colour during the
    // first half of each flash period (always for a period of 0).
    METHOD(Public, void, DrawCursor, (Rect_v position, GUIContent_o* content, int32_t controlID, int32_t character)),
    METHOD(Public, void, DrawWithTextSelection, (Rect_v position, GUIContent_o* content, bool isActive, bool hasKeyboardFocus, int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, bool drawSelectionAsComposition)),
    METHOD(Public, void, DrawWithTextSelection, (Rect_v position, GUIContent_o* content, int32_t controlID, int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, bool drawSelectionAsComposition)),
    METHOD(Public, void, DrawWithTextSelection, (Rect_v position, GUIContent_o* content, int32_t controlID, int32_t firstSelectedCharacter, int32_t lastSelectedCharacter)),
    METHOD(Public, Vector2_v, GetCursorPixelPosition, (Rect_v position, GUIContent_o* content, int32_t cursorStringIndex)),
    METHOD(Public, int32_t, GetCursorStringIndex, (Rect_v position, GUIContent_o* content, Vector2_v cursorPixelPosition)),
    METHOD(Public, Vector2_v, CalcSize, (GUIContent_o* content)),
    METHOD(Public, Vector2_v, CalcSizeWithConstraints, (GUIContent_o* content, Vector2_v constraints)),
    METHOD(Public, float, CalcHeight, (GUIContent_o* content, float width)),
    METHOD(Public, void, CalcMinMaxWidth, (GUIContent_o* content, float* minWidth, float* maxWidth)),
    STATIC_METHOD(Public, void, SetDefaultFont, (Font_o* font)),
    // The empty style, made on first use and kept.
    STATIC_METHOD(Public | SpecialName, GUIStyle_o*, get_none, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

GUIStyle_o* NewGUIStyle();
GUIStyleState_o* NewGUIStyleState();
// Math.Round of the class library: half to even.
float GUIStyleRoundHalfToEven(float value);
} // namespace DorodEngine
