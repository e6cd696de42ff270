/*
 * Connects managed GUI style objects to their native records through internal calls. A new style
 * or state runs Init to get a record, and later calls either pass the managed object or the record
 * address held in m_NativePtr. State and offset wrappers are made on first access, cached in
 * consecutive fields of the style and pointed into the style's record, so a change made through a
 * wrapper lands in the style. Drawing first gathers the managed state it needs, such as the
 * current event, the current skin's settings and the control that has focus, and then makes a
 * single native draw call.
 */
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace DorodEngine
{
namespace
{
// These two counts must match the runs of cache fields that start at m_Normal and m_Border,
// because the fields are indexed as arrays up to these limits.
constexpr int32_t kGUIStyleStateSlots = 8;
constexpr int32_t kGUIStyleOffsetSlots = 4;
// The value of Event_o::get_type on which DrawCursor goes ahead; on other types it returns early.
constexpr int32_t kGUIStyleRepaintEvent = 7;

// Marked noreturn because callers index a cache field straight after the range check and rely on
// control not coming back here.
[[noreturn]] void RaiseGUIStyleIndexOutOfRange()
{
    vo::Raise(vo::CreateException(vo::corlib::ArgumentOutOfRangeException(), "index"));
}

// The cursor colour of DrawCursor and DrawWithTextSelection: the skin's
// colour while the cursor is shown, else transparent.
Color_v GUIStyleCursorColor(GUISettings_o* settings)
{
    // This null check also covers the later uses of settings, including the one
    // DrawWithTextSelection makes after calling this function.
    const float period = vo::NullCheck(settings)->get_cursorFlashPeriod();
    typedef float (*Native)();
    // Subtracting the native flash offset shifts the phase of the blink, so a cursor can begin its
    // shown half at a chosen moment instead of following the time since startup.
    const float t = Time_o::get_realtimeSinceStartup() -
                    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Internal_GetCursorFlashOffset()")();
    // The fraction of the period already passed decides. With a period of 1 and t = 3.25 the
    // fraction is 0.25 and the cursor shows; at t = 3.75 it is 0.75 and the cursor is hidden. The
    // zero test must come first: fmod by zero gives NaN, which fails the comparison and would hide
    // the cursor for good.
    if (period == 0.0f || std::fmod(t, period) / period < 0.5f)
        return settings->get_cursorColor();
    return Color_v{0.0f, 0.0f, 0.0f, 0.0f};
}

// Raises NullReferenceException when no skin is current, so callers that can do without a skin
// must return before coming here.
GUISettings_o* CurrentGUISettings()
{
    return vo::NullCheck(GUISkin_o::vo_GetStatics()->current)->get_settings();
}
} // namespace

float GUIStyleRoundHalfToEven(float value)
{
    // nearbyint follows the current rounding mode, which by default sends ties to the even
    // neighbour: 13.5 and 14.5 both give 14. std::round would give 15 for the second, since it
    // moves ties away from zero.
    return std::nearbyint(value);
}

// ---- GUIStyleState ---------------------------------------------------------------------

void GUIStyleState_o::Constructor()
{
    // m_SourceStyle stays null on this path, which is what later tells Finalize that the record is
    // this state's own.
    Init();
}

// Skips Init, since the record already exists inside a style. A non-null sourceStyle does two
// jobs: it keeps that style reachable and it stops Finalize from releasing the record.
void GUIStyleState_o::Constructor(vo::Vo2ZozObject* sourceStyle, intptr_t source)
{
    m_SourceStyle = sourceStyle;
    m_NativePtr = source;
}

GUIStyleState_o* GUIStyleState_o::GetGUIStyleState(vo::Vo2ZozObject* sourceStyle, intptr_t source)
{
    auto* state = static_cast<GUIStyleState_o*>(vo::ObjectNewChecked(vo_Class()));
    // The cast picks the private two-argument constructor from the overloads; without it the
    // member pointer would be ambiguous.
    vo::ConstructorThunk<static_cast<void (GUIStyleState_o::*)(vo::Vo2ZozObject*, intptr_t)>(
        &GUIStyleState_o::Constructor)>::Call(state, sourceStyle, source);
    // Must follow the constructor, because the native reads the record through m_NativePtr, which
    // the constructor has just set.
    state->m_Background = state->GetBackgroundInternal();
    return state;
}

void GUIStyleState_o::Finalize()
{
    // A borrowed record belongs to its style.
    if (m_SourceStyle == nullptr)
        FinalizeWithNativeRelease(this, [](GUIStyleState_o* self) { self->Cleanup(); }, [](GUIStyleState_o*) {});
}

// Hands over the managed object and not a pointer. Nothing on this side assigns m_NativePtr on
// this path, so it is the native that stores the new record's address in the object.
void GUIStyleState_o::Init()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyleState::Init()")(this);
}

void GUIStyleState_o::Cleanup()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyleState::Cleanup()")(this);
}

Texture2D_o* GUIStyleState_o::get_background()
{
    // Answers from the cached reference without a native call, so a background changed directly in
    // the record is not seen here.
    return m_Background;
}

void GUIStyleState_o::set_background(Texture2D_o* value)
{
    // The record and the cache have to change together: drawing works from the record, while
    // get_background answers from the cache.
    SetBackgroundInternal(value);
    m_Background = value;
}

void GUIStyleState_o::set_textColor(Color_v value)
{
    // The native takes the colour by address. value is this call's own copy, so the pointer is
    // good for the length of the call and no longer.
    INTERNAL_set_textColor(&value);
}

Texture2D_o* GUIStyleState_o::GetBackgroundInternal()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Texture2D_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyleState::GetBackgroundInternal()")(this));
}

void GUIStyleState_o::SetBackgroundInternal(Texture2D_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyleState::SetBackgroundInternal(DorodEngine.Texture2D)")(this, value);
}

void GUIStyleState_o::INTERNAL_set_textColor(Color_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyleState::INTERNAL_set_textColor(DorodEngine.Color&)")(this, value);
}

// Allocation alone leaves the state without a record; the constructor call is what runs Init.
// States made here own their record, unlike those that GetStyleState hands out.
GUIStyleState_o* NewGUIStyleState()
{
    auto* state = static_cast<GUIStyleState_o*>(vo::ObjectNewChecked(GUIStyleState_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUIStyleState_o::*)()>(&GUIStyleState_o::Constructor)>::Call(state);
    return state;
}

// ---- GUIStyle: the record, its states and offsets ---------------------------------------

void GUIStyle_o::Constructor()
{
    Init();
}

void GUIStyle_o::Finalize()
{
    // Unlike a state, a style releases its record unconditionally. That is sound for borrowed
    // wrappers because each holds a reference to the style, so the style stays reachable while a
    // wrapper is.
    FinalizeWithNativeRelease(this, [](GUIStyle_o* self) { self->Cleanup(); }, [](GUIStyle_o*) {});
}

void GUIStyle_o::Init()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Init()")(this);
}

void GUIStyle_o::Cleanup()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Cleanup()")(this);
}

void GUIStyle_o::InternalOnAfterDeserialize()
{
    // Walks the fields from m_Normal to m_OnFocused as one array, and those from m_Border to
    // m_Overflow as another. A field inserted between them or moved would make these loops clear
    // the wrong slots.
    GUIStyleStateCache* states = &m_Normal;
    for (int32_t i = 0; i < kGUIStyleStateSlots; ++i)
        states[i] = nullptr;
    GUIStyleOffsetCache* offsets = &m_Border;
    for (int32_t i = 0; i < kGUIStyleOffsetSlots; ++i)
        offsets[i] = nullptr;
}

vo::Vo2ZozString* GUIStyle_o::get_name()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::get_name()")(this);
}

GUIStyleState_o* GUIStyle_o::GetStyleState(int32_t index)
{
    // The check comes before the field is indexed, since an index of 8 would land on m_Border,
    // which holds a different type.
    if (index < 0 || index >= kGUIStyleStateSlots)
        RaiseGUIStyleIndexOutOfRange();
    // A reference to the field itself, so the assignment below fills the cache. Index 0 is
    // m_Normal and index 7 is m_OnFocused.
    GUIStyleStateCache& cached = (&m_Normal)[index];
    if (cached == nullptr)
    {
        typedef void (*Native)(vo::Vo2ZozObject*, int32_t, intptr_t*);
        // Filled in by the native with the address of the state inside this style's record; it is
        // not a separate allocation that someone has to free.
        intptr_t record = 0;
        VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(DorodEngine.GUIStyle,"
                                 "System.Int32,System.IntPtr&)")(this, index, &record);
        // Passing this as the source marks the wrapper as borrowed. The style and the wrapper then
        // refer to each other, a cycle that a tracing collector can still reclaim once nothing
        // outside points to either.
        cached = GUIStyleState_o::GetGUIStyleState(this, record);
    }
    return cached;
}

RectOffset_o* GUIStyle_o::GetRectOffset(int32_t index)
{
    if (index < 0 || index >= kGUIStyleOffsetSlots)
        RaiseGUIStyleIndexOutOfRange();
    // Works as in GetStyleState: index 0 is m_Border and index 3 is m_Overflow, the last slot.
    GUIStyleOffsetCache& cached = (&m_Border)[index];
    if (cached == nullptr)
    {
        typedef void (*Native)(vo::Vo2ZozObject*, int32_t, intptr_t*);
        intptr_t record = 0;
        VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(DorodEngine.GUIStyle,"
                                 "System.Int32,System.IntPtr&)")(this, index, &record);
        auto* offset = static_cast<RectOffset_o*>(vo::ObjectNewChecked(RectOffset_o::vo_Class()));
        // The owner goes in with the address, so the offset wrapper keeps this style referenced
        // just as a state wrapper does.
        offset->Constructor(this, record);
        // The slot is filled after construction, so a failure before this point leaves it null and
        // the next access tries again.
        cached = offset;
    }
    return cached;
}

// Each getter ties a name to an index. The index picks both the cache field and the native
// sub-record, so the numbers must follow the field order in the class and the order in the native
// record.
#define DORODENGINE_GUISTYLE_STATE(NAME, INDEX) \
    GUIStyleState_o* GUIStyle_o::get_##NAME() { return GetStyleState(INDEX); }
DORODENGINE_GUISTYLE_STATE(normal, 0)
DORODENGINE_GUISTYLE_STATE(hover, 1)
DORODENGINE_GUISTYLE_STATE(active, 2)
DORODENGINE_GUISTYLE_STATE(focused, 3)
DORODENGINE_GUISTYLE_STATE(onNormal, 4)
DORODENGINE_GUISTYLE_STATE(onHover, 5)
DORODENGINE_GUISTYLE_STATE(onActive, 6)
DORODENGINE_GUISTYLE_STATE(onFocused, 7)
#undef DORODENGINE_GUISTYLE_STATE
#define DORODENGINE_GUISTYLE_OFFSET(NAME, INDEX) \
    RectOffset_o* GUIStyle_o::get_##NAME() { return GetRectOffset(INDEX); }
DORODENGINE_GUISTYLE_OFFSET(border, 0)
DORODENGINE_GUISTYLE_OFFSET(margin, 1)
DORODENGINE_GUISTYLE_OFFSET(padding, 2)
DORODENGINE_GUISTYLE_OFFSET(overflow, 3)
#undef DORODENGINE_GUISTYLE_OFFSET

void GUIStyle_o::set_padding(RectOffset_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, intptr_t);
    // Reads the source's address under the null check, so a null value raises before the native is
    // reached.
    const intptr_t source = vo::NullCheck(value)->nativeRectOffset;
    // Index 2 is padding, as in the getter table above. The record is written in place, so a
    // padding wrapper fetched earlier stays valid and shows the new values.
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)")(this, 2, source);
}

// ---- GUIStyle: the record's fields -----------------------------------------------------

#define DORODENGINE_GUISTYLE_GETTER(TYPE, NAME)                                                   \
    TYPE GUIStyle_o::NAME()                                                                       \
    {                                                                                             \
        typedef TYPE (*Native)(vo::Vo2ZozObject*);                                                \
        return VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::" #NAME "()")(this);               \
    }
// NAME supplies both the C++ method and the name in the native's signature string. MANAGED_TYPE is
// spelled out because it can differ from the C++ type: an alignment travels as int32_t, but its
// signature names the enum DorodEngine.TextAnchor.
#define DORODENGINE_GUISTYLE_SETTER(TYPE, NAME, MANAGED_TYPE)                                     \
    void GUIStyle_o::NAME(TYPE value)                                                             \
    {                                                                                             \
        typedef void (*Native)(vo::Vo2ZozObject*, TYPE);                                          \
        VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::" #NAME "(" MANAGED_TYPE ")")(this, value); \
    }
// A getter or setter listed here is the whole definition of its method; nothing is cached, so a
// value changed directly in the record shows on the next read.
DORODENGINE_GUISTYLE_GETTER(int32_t, get_imagePosition)
DORODENGINE_GUISTYLE_SETTER(int32_t, set_alignment, "DorodEngine.TextAnchor")
DORODENGINE_GUISTYLE_GETTER(bool, get_wordWrap)
DORODENGINE_GUISTYLE_SETTER(bool, set_wordWrap, "System.Boolean")
DORODENGINE_GUISTYLE_GETTER(float, get_fixedWidth)
DORODENGINE_GUISTYLE_GETTER(float, get_fixedHeight)
DORODENGINE_GUISTYLE_GETTER(bool, get_stretchWidth)
DORODENGINE_GUISTYLE_SETTER(bool, set_stretchWidth, "System.Boolean")
DORODENGINE_GUISTYLE_GETTER(bool, get_stretchHeight)
DORODENGINE_GUISTYLE_SETTER(bool, set_stretchHeight, "System.Boolean")
DORODENGINE_GUISTYLE_SETTER(int32_t, set_fontSize, "System.Int32")
#undef DORODENGINE_GUISTYLE_GETTER
#undef DORODENGINE_GUISTYLE_SETTER

Vector2_v GUIStyle_o::get_contentOffset()
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    // Vectors come back through an out parameter instead of as a return value, so a zeroed local
    // receives the result.
    Vector2_v value{};
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_get_contentOffset(DorodEngine.Vector2&)")(this, &value);
    return value;
}

void GUIStyle_o::set_contentOffset(Vector2_v value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_set_contentOffset(DorodEngine.Vector2&)")(this, &value);
}

void GUIStyle_o::set_Internal_clipOffset(Vector2_v value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(DorodEngine.Vector2&)")(this,
                                                                                                          &value);
}

Font_o* GUIStyle_o::get_font()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Font_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::GetFontInternal()")(this));
}

float GUIStyle_o::get_lineHeight()
{
    typedef float (*Native)(intptr_t);
    // This native takes the record's address where the property getters above pass the style
    // object. Rounding here keeps the height on whole numbers, so a native 13.5 is reported as 14.
    return GUIStyleRoundHalfToEven(
        VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)")(m_NativePtr));
}

bool GUIStyle_o::get_heightDependsOnWidth()
{
    // Every layout request asks; most styles do not wrap, and that flag
    // alone settles it for them (the three reads have no effects and fail
    // alike).
    return get_wordWrap() && get_fixedHeight() == 0.0f && get_imagePosition() != 2;
}

// ---- GUIStyle: drawing and measuring ---------------------------------------------------

void GUIStyle_o::Draw(Rect_v position, GUIContent_o* content, int32_t controlID, bool on)
{
    // Tested before the native call, so a null content ends in a logged error and a normal return,
    // not an exception.
    if (content == nullptr)
    {
        Debug_o::LogError(VO_LITERAL("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    typedef void (*Native)(intptr_t, Rect_v*, vo::Vo2ZozObject*, int32_t, bool);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,DorodEngine.Rect&,"
                             "DorodEngine.GUIContent,System.Int32,System.Boolean)")(m_NativePtr, &position, content,
                                                                                    controlID, on);
}

void GUIStyle_o::Draw(Rect_v position, GUIContent_o* content, int32_t controlID)
{
    // Stands for a control that is off; the null content test happens in the overload it calls.
    Draw(position, content, controlID, false);
}

void GUIStyle_o::DrawCursor(Rect_v position, GUIContent_o* content, int32_t, int32_t character)
{
    // The type test comes before any skin access, so layout and input events pass through
    // harmlessly even when no skin is current. A missing current event raises.
    if (vo::NullCheck(Event_o::get_current())->get_type() != kGUIStyleRepaintEvent)
        return;
    // Kept in a local because the native takes the colour by address. In the hidden half of the
    // flash the call is still made, with a fully transparent colour.
    Color_v color = GUIStyleCursorColor(CurrentGUISettings());
    typedef void (*Native)(intptr_t, Rect_v*, vo::Vo2ZozObject*, int32_t, Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,DorodEngine.Rect&,"
                             "DorodEngine.GUIContent,System.Int32,DorodEngine.Color&)")(m_NativePtr, &position,
                                                                                      content, character, &color);
}

void GUIStyle_o::DrawWithTextSelection(Rect_v position, GUIContent_o* content, bool isActive, bool hasKeyboardFocus,
                                       int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                       bool drawSelectionAsComposition)
{
    // The event is needed for its mouse position. This overload does not look at the event type,
    // so it needs a current skin whatever the event is.
    Event_o* event = vo::NullCheck(Event_o::get_current());
    GUISettings_o* settings = CurrentGUISettings();
    Internal_DrawWithTextSelectionArguments_v arguments{};
    arguments.target = m_NativePtr;
    arguments.position = position;
    arguments.firstPos = firstSelectedCharacter;
    arguments.lastPos = lastSelectedCharacter;
    // Comes before the selection colour because GUIStyleCursorColor holds the null check on
    // settings that the next line depends on.
    arguments.cursorColor = GUIStyleCursorColor(settings);
    arguments.selectionColor = settings->get_selectionColor();
    // Hover is worked out here from the event's mouse position, while active and focus are the
    // caller's word. The flags are int32_t fields in the struct, hence the conversions to 1 and 0.
    arguments.isHover = position.Contains(event->get_mousePosition()) ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    typedef void (*Native)(vo::Vo2ZozObject*, Internal_DrawWithTextSelectionArguments_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Internal_DrawWithTextSelection(DorodEngine.GUIContent,"
                             "DorodEngine.Internal_DrawWithTextSelectionArguments&)")(content, &arguments);
}

void GUIStyle_o::DrawWithTextSelection(Rect_v position, GUIContent_o* content, int32_t controlID,
                                       int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                       bool drawSelectionAsComposition)
{
    // Turns a control id into the two flags the main overload wants: active means the control is
    // the hot one, and focus means it has the keyboard and showKeyboardFocus is set. Clearing that
    // static hides the focus look for this overload without moving the focus itself.
    const bool isActive = controlID == GUIUtility_o::get_hotControl();
    const bool hasKeyboardFocus =
        controlID == GUIUtility_o::get_keyboardControl() && vo_GetStatics()->showKeyboardFocus;
    DrawWithTextSelection(position, content, isActive, hasKeyboardFocus, firstSelectedCharacter,
                          lastSelectedCharacter, drawSelectionAsComposition);
}

void GUIStyle_o::DrawWithTextSelection(Rect_v position, GUIContent_o* content, int32_t controlID,
                                       int32_t firstSelectedCharacter, int32_t lastSelectedCharacter)
{
    // The fixed false means the selection is drawn as an ordinary one, not as a composition.
    DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
}

Vector2_v GUIStyle_o::GetCursorPixelPosition(Rect_v position, GUIContent_o* content, int32_t cursorStringIndex)
{
    // Maps a character index to a point within position; GetCursorStringIndex below goes the other
    // way, from a point to an index. Both need the same position and content for their answers to
    // agree.
    typedef void (*Native)(intptr_t, Rect_v*, vo::Vo2ZozObject*, int32_t, Vector2_v*);
    Vector2_v result{};
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,"
                             "DorodEngine.Rect&,DorodEngine.GUIContent,System.Int32,DorodEngine.Vector2&)")(
        m_NativePtr, &position, content, cursorStringIndex, &result);
    return result;
}

int32_t GUIStyle_o::GetCursorStringIndex(Rect_v position, GUIContent_o* content, Vector2_v cursorPixelPosition)
{
    typedef int32_t (*Native)(intptr_t, Rect_v*, vo::Vo2ZozObject*, Vector2_v*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,"
                                    "DorodEngine.Rect&,DorodEngine.GUIContent,DorodEngine.Vector2&)")(
        m_NativePtr, &position, content, &cursorPixelPosition);
}

Vector2_v GUIStyle_o::CalcSize(GUIContent_o* content)
{
    typedef void (*Native)(intptr_t, vo::Vo2ZozObject*, Vector2_v*);
    Vector2_v result{};
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Internal_CalcSize(System.IntPtr,DorodEngine.GUIContent,"
                             "DorodEngine.Vector2&)")(m_NativePtr, content, &result);
    return result;
}

Vector2_v GUIStyle_o::CalcSizeWithConstraints(GUIContent_o* content, Vector2_v constraints)
{
    // constraints is passed by address but is this call's own copy, so the caller's vector cannot
    // change.
    typedef void (*Native)(intptr_t, vo::Vo2ZozObject*, Vector2_v*, Vector2_v*);
    Vector2_v result{};
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,"
                             "DorodEngine.GUIContent,DorodEngine.Vector2&,DorodEngine.Vector2&)")(
        m_NativePtr, content, &constraints, &result);
    return result;
}

float GUIStyle_o::CalcHeight(GUIContent_o* content, float width)
{
    typedef float (*Native)(intptr_t, vo::Vo2ZozObject*, float);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,DorodEngine.GUIContent,"
                                    "System.Single)")(m_NativePtr, content, width);
}

void GUIStyle_o::CalcMinMaxWidth(GUIContent_o* content, float* minWidth, float* maxWidth)
{
    typedef void (*Native)(intptr_t, vo::Vo2ZozObject*, float*, float*);
    // The caller's pointers go straight to the native as its out parameters, so both must point to
    // writable floats.
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,DorodEngine.GUIContent,"
                             "System.Single&,System.Single&)")(m_NativePtr, content, minWidth, maxWidth);
}

void GUIStyle_o::SetDefaultFont(Font_o* font)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    // Static, so no style or record is passed; the font applies beyond any one style.
    VO_INTERNAL_CALL(Native, "DorodEngine.GUIStyle::SetDefaultFont(DorodEngine.Font)")(font);
}

GUIStyle_o* GUIStyle_o::get_none()
{
    auto* statics = vo_GetStatics();
    // All callers share this one instance, so a property set on it shows up wherever the empty
    // style is used. The static reference also keeps it from being collected.
    if (statics->s_None == nullptr)
        statics->s_None = NewGUIStyle();
    return statics->s_None;
}

vo::Vo2ZozString* GUIStyle_o::ToString()
{
    // A style named knob gives GUIStyle 'knob'.
    return vo::Format("GUIStyle '{0}'", get_name());
}

GUIStyle_o* NewGUIStyle()
{
    // The object has no record until the constructor has run Init, so the two steps belong
    // together; a style used between them would pass an unset m_NativePtr to the natives.
    auto* style = static_cast<GUIStyle_o*>(vo::ObjectNewChecked(GUIStyle_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUIStyle_o::*)()>(&GUIStyle_o::Constructor)>::Call(style);
    return style;
}
} // namespace DorodEngine
