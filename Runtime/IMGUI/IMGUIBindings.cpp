/*
 * Binds the managed GUI classes (Event, GUI, GUIStyle, GUIUtility and their helpers) to the native
 * immediate-mode GUI. Each binding is a free function named CLASS_METHOD, listed in one table that
 * RegisterInternalCalls_IMGUI hands to the scripting runtime. A call typically finds the native
 * record behind its managed object, or receives that record's pointer directly, and works on the
 * current GUI state. Managed contents are first copied into one static native record, so a
 * converted content holds only until the next conversion. Init and Cleanup pairs create and
 * destroy the records stored in the managed objects' native pointer fields.
 */
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/CollectorOwnedAllocation.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstring>
#include <new>
#include <string>

namespace
{
// ---- Managed values ----------------------------------------------------------------

// AssignIMGUIManagedText when the length changes (count units, 0 for none).
void AssignIMGUIManagedTextResized(const char16_t* units, size_t count, std::u16string& out)
{
    // units is null for an empty text, so this case must return before the copies below.
    if (count == 0)
    {
        out.clear();
        return;
    }
    // The managed units never lie inside out, so a copy into the capacity
    // out already has needs none of assign's overlap handling.
    if (count <= out.capacity())
    {
        // The size must equal count before the copy, since only elements within the size may be
        // written. Going from 5 units to 8 appends three zeros, which the copy then overwrites
        // along with the rest.
        if (count < out.size())
            out.resize(count);
        else
            out.append(count - out.size(), u'\0');
        // count is in UTF-16 units and memcpy takes bytes: 8 units are 16 bytes.
        std::memcpy(out.data(), units, count * sizeof(char16_t));
        return;
    }
    // Only a text longer than the capacity gets here, where the string has to grow its buffer.
    out.assign(units, count);
}

// A managed string: a 32-bit UTF-16 length at +16, the units from +20. Each
// measure and draw copies its text here; the usual case, a text of the
// length the record already holds (no tooltip again, the same control's
// text), is the copy alone.
inline void AssignIMGUIManagedText(ScriptingStringPtr text, std::u16string& out)
{
    // A null string and a length of zero or less both count as empty. The sign is checked before
    // the conversion to size_t, where a negative length would become a huge count.
    const char* bytes = reinterpret_cast<const char*>(text);
    const int32_t length = text != nullptr ? *reinterpret_cast<const int32_t*>(bytes + 16) : 0;
    const size_t count = length > 0 ? size_t(length) : 0;
    const char16_t* units = count != 0 ? reinterpret_cast<const char16_t*>(bytes + 20) : nullptr;
    // Replacing "Yes" by "Off" keeps three units and falls through to a copy of six bytes;
    // replacing it by "No" takes the resizing path.
    if (count != out.size())
    {
        AssignIMGUIManagedTextResized(units, count, out);
        return;
    }
    // Two empty texts end here with nothing to copy; units is null then.
    if (count != 0)
        std::memcpy(out.data(), units, count * sizeof(char16_t));
}

// DorodEngine.GUIContent: m_Text, m_Image, m_Tooltip after the header.
struct IMGUIManagedContent
{
    // The struct is laid over the managed object, so the order and size of its fields must match
    // the managed class. With 8-byte pointers the text is at 16, the image at 24 and the tooltip
    // at 32.
    uint8_t header[16];
    ScriptingStringPtr text;
    ScriptingObjectPtr image;
    ScriptingStringPtr tooltip;
};

// The managed content in the module's one static native record.
GUIContent& ConvertIMGUIContent(ScriptingObjectPtr managed)
{
    if (managed == nullptr)
        return GUIContentToNative(nullptr);
    const IMGUIManagedContent* fields = reinterpret_cast<const IMGUIManagedContent*>(managed);
    // The record is shared by every caller, so a second conversion overwrites the first. Use the
    // result, or copy from it, before converting another content.
    GUIContent& content = GetGUIStaticContent();
    AssignIMGUIManagedText(fields->text, content.text);
    AssignIMGUIManagedText(fields->tooltip, content.tooltip);
    // The image is kept as an instance ID, so the static record holds no managed pointer once the
    // texts are copied.
    content.image = GetInstanceIDFromScriptingWrapper(fields->image);
    return GUIContentToNative(&content);
}

// Passes the length along, so the text is not cut at an embedded zero byte.
ScriptingStringPtr NewIMGUIString(const std::string& text)
{
    return ScriptingStringNewLength(text.data(), text.size());
}

// Every event and style property reads its record here: the check for a
// record is inline, the raise for none is not.
template <class T> T* IMGUIRecordOrThrow(ScriptingObjectPtr self)
{
    // The result can still be null after the raise, so callers test it before they use the record.
    if (void* native = GetScriptingNativePtrField(self))
        return static_cast<T*>(native);
    return GetScriptingNativeDataOrThrow<T>(self);
}

// Fetched anew on each call rather than cached, because the current state depends on which
// display's GUI is running.
GUIState& IMGUIState()
{
    return GetCurrentGUIState();
}

// The GUI state of an event record: its display's, display 0 for an index
// outside the eight.
GUIState& IMGUIStateOfEvent(const GUIEvent& event)
{
    // The check is needed because set_displayIndex stores whatever value managed code passes. An
    // index of 8 or -1 would otherwise read outside the array; here it selects display 0.
    return *g_GUIStatesByDisplay[IsValidGUIDisplayIndex(event.displayIndex) ? event.displayIndex : 0];
}

// The copy buffer the GUI's text fields share with the system.
core::string& IMGUICopyBuffer()
{
    // Made on first use and returned by reference: the setter assigns through it and the getter
    // copies from it. It belongs to no single GUI state.
    static core::string s_Buffer;
    return s_Buffer;
}

// ---- DorodEngine.Event ------------------------------------------------------------

void Event_Init(ScriptingObjectPtr self, int32_t displayIndex)
{
    // Named so that it lives to the end of the function and spans the allocation below; an unnamed
    // temporary would be gone before it.
    [[maybe_unused]] CollectorOwnedAllocation owned;
    // The memory comes from MemoryAllocate under kMemInput and the event is built in place.
    // Event_Cleanup has to mirror both steps, so a plain delete would not match.
    void* memory = MemoryAllocate(sizeof(GUIEvent), alignof(GUIEvent), kMemInput, kAllocateOptionNone, __FILE__,
                                  __LINE__);
    SetScriptingNativePtrField(self, new (memory) GUIEvent(displayIndex));
}

// Does nothing for an object without a record. Unlike the property accessors it reads the field
// directly, so a missing record raises no exception here.
void Event_Cleanup(ScriptingObjectPtr self)
{
    if (GUIEvent* event = static_cast<GUIEvent*>(GetScriptingNativePtrField(self)))
    {
        // Placement new needs the destructor called by hand before the memory goes back under the
        // label it was allocated with.
        event->~GUIEvent();
        MemoryFree(event, kMemInput);
    }
}

// A getter or setter of a managed object's native record: null when it has
// none, with the managed exception the check raises.
#define DOROD_IMGUI_GETTER(CLASS, RECORD, NAME, TYPE, EXPRESSION)                                                   \
    TYPE CLASS##_##NAME(ScriptingObjectPtr self)                                                                   \
    {                                                                                                              \
        RECORD* record = IMGUIRecordOrThrow<RECORD>(self);                                                         \
        return record != nullptr ? TYPE(EXPRESSION) : TYPE();                                                      \
    }
// STATEMENT is pasted in as written and refers to record and value by those names. Properties
// returned through a pointer use this form too: value is then the address to write to, as in
// Internal_GetMousePosition. Without a record nothing is written.
#define DOROD_IMGUI_SETTER(CLASS, RECORD, NAME, TYPE, STATEMENT)                                                    \
    void CLASS##_##NAME(ScriptingObjectPtr self, TYPE value)                                                       \
    {                                                                                                              \
        if (RECORD* record = IMGUIRecordOrThrow<RECORD>(self))                                                     \
            STATEMENT;                                                                                             \
    }
// Event's managed class and native record have different names, so both are fixed here. Each line
// below defines one function, such as Event_get_rawType.
#define DOROD_IMGUI_EVENT_GETTER(NAME, TYPE, EXPRESSION) DOROD_IMGUI_GETTER(Event, GUIEvent, NAME, TYPE, EXPRESSION)
#define DOROD_IMGUI_EVENT_SETTER(NAME, TYPE, STATEMENT) DOROD_IMGUI_SETTER(Event, GUIEvent, NAME, TYPE, STATEMENT)
// rawType is the type stored in the event. type asks the state of the event's display, so the same
// event can read differently depending on the control state there.
DOROD_IMGUI_EVENT_GETTER(get_rawType, int32_t, record->GetType())
DOROD_IMGUI_EVENT_GETTER(get_type, int32_t, IMGUIStateOfEvent(*record).GetTypeForControl(*record))
DOROD_IMGUI_EVENT_SETTER(set_type, int32_t, record->SetType(value))
DOROD_IMGUI_EVENT_SETTER(Internal_GetMousePosition, Vector2f*, *value = record->mousePosition)
DOROD_IMGUI_EVENT_GETTER(get_modifiers, int32_t, record->modifiers)
DOROD_IMGUI_EVENT_SETTER(set_modifiers, int32_t, record->modifiers = value)
DOROD_IMGUI_EVENT_GETTER(get_clickCount, int32_t, record->clickCount)
DOROD_IMGUI_EVENT_GETTER(get_character, uint16_t, record->character)
DOROD_IMGUI_EVENT_SETTER(set_character, uint16_t, record->character = value)
DOROD_IMGUI_EVENT_GETTER(get_commandName, ScriptingStringPtr, ScriptingStringNew(record->GetCommandName()))
DOROD_IMGUI_EVENT_GETTER(get_keyCode, uint16_t, record->keyCode)
DOROD_IMGUI_EVENT_SETTER(set_keyCode, uint16_t, record->keyCode = value)
DOROD_IMGUI_EVENT_SETTER(set_displayIndex, int32_t, record->displayIndex = value)
#undef DOROD_IMGUI_EVENT_GETTER
#undef DOROD_IMGUI_EVENT_SETTER

void Event_Internal_SetNativeEvent(void* native)
{
    // A null event leaves the states as they are.
    if (native == nullptr)
        return;
    GUIEvent* event = static_cast<GUIEvent*>(native);
    // The state is picked by the event's own display index, not by the display whose GUI is
    // current.
    IMGUIStateOfEvent(*event).SetExternalEvent(event);
}

// Using an event only rewrites its type; the position, keys and other fields stay readable.
void Event_Internal_Use(ScriptingObjectPtr self)
{
    if (GUIEvent* event = IMGUIRecordOrThrow<GUIEvent>(self))
        event->SetType(kGUIEventUsed);
}

bool Event_PopEvent(ScriptingObjectPtr target)
{
    // The target's existing record is passed to the queue to be filled. The record and the queue
    // are tested before the dereference, and false is returned when either is absent or the
    // queue's own PopEvent returns false.
    GUIEvent* event = IMGUIRecordOrThrow<GUIEvent>(target);
    GUIEventManager* queue = GetGUIEventManager();
    return event != nullptr && queue != nullptr && queue->PopEvent(*event);
}

// ---- DorodEngine.GUI, GUILayoutUtility, GUISettings ----------------------------------

void GUI_set_changed(bool changed)
{
    // Stored as exactly 0 or 1 in the settings of the current state.
    IMGUIState().GetSettings().changed = changed ? 1 : 0;
}

void GUI_set_depth(int32_t depth)
{
    IMGUIState().GetSettings().depth = depth;
}

// style is the native GUIStyle record itself, not the managed style object. It and rect are
// dereferenced without a check, so the managed side must pass both.
void GUI_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    DoLabel(IMGUIState(), *rect, ConvertIMGUIContent(content), *static_cast<GUIStyle*>(style));
}

// Takes its arguments under the same conditions as DoLabel and returns what the native button
// reports for the current event.
bool GUI_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    return DoButton(IMGUIState(), *rect, ConvertIMGUIContent(content), *static_cast<GUIStyle*>(style));
}

// The title must be consumed before the next content conversion, as it points into the static
// record. Both callers build it inside the DoWindow call, so no other conversion comes between.
GUIWindowContent IMGUIWindowTitle(ScriptingObjectPtr title)
{
    const GUIContent& content = ConvertIMGUIContent(title);
    // Refers to the static content's units; the window keeps copies.
    GUIWindowContent window;
    // Casts between two 16-bit unit types; the size is counted in units, not bytes.
    window.text.AssignExternal(reinterpret_cast<const uint16_t*>(content.text.data()), uint32_t(content.text.size()));
    window.tooltip.AssignExternal(reinterpret_cast<const uint16_t*>(content.tooltip.data()),
                                  uint32_t(content.tooltip.size()));
    window.image = content.image;
    return window;
}

// The first true forces the rectangle on layout and the second makes the window modal, so managed
// code has no choice of the former here. The resulting rectangle goes back through out.
void GUI_INTERNAL_CALL_Internal_DoModalWindow(int32_t id, int32_t ownerInstanceID, const Rectf* clientRect,
                                              ScriptingObjectPtr function, ScriptingObjectPtr title,
                                              ScriptingObjectPtr style, ScriptingObjectPtr skin, Rectf* out)
{
    *out = GUIWindows::DoWindow(IMGUIState(), id, ownerInstanceID, *clientRect, function, IMGUIWindowTitle(title),
                                style, skin, true, true);
}

// Differs from the modal call in passing the caller's forceRectOnLayout on and never asking for a
// modal window.
void GUI_INTERNAL_CALL_Internal_DoWindow(int32_t id, int32_t ownerInstanceID, const Rectf* clientRect,
                                         ScriptingObjectPtr function, ScriptingObjectPtr title,
                                         ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRectOnLayout,
                                         Rectf* out)
{
    *out = GUIWindows::DoWindow(IMGUIState(), id, ownerInstanceID, *clientRect, function, IMGUIWindowTitle(title),
                                style, skin, forceRectOnLayout, false);
}

// Has an effect only while a window's function is running; anywhere else DragWindow logs an error
// and leaves the event alone.
void GUI_INTERNAL_CALL_DragWindow(const Rectf* rect)
{
    GUIWindows::DragWindow(IMGUIState(), *rect);
}

// An ID without a window yields an empty rectangle rather than an error.
void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int32_t id, Rectf* out)
{
    *out = GUIWindows::GetWindowRect(IMGUIState(), id);
}

// The window keeps the rectangle as moved, so the next declaration returns it in place of the one
// its caller passes.
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const Rectf* rect)
{
    GUIWindows::MoveWindow(IMGUIState(), id, *rect);
}

// A fixed value; no settings object is consulted.
float GUISettings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// ---- DorodEngine.GUIStyleState ------------------------------------------------------

void GUIStyleState_Init(ScriptingObjectPtr self)
{
    [[maybe_unused]] CollectorOwnedAllocation owned;
    // Made with plain new, so GUIStyleState_Cleanup pairs it with delete.
    SetScriptingNativePtrField(self, new GUIStyleState());
}

// Deleting null is harmless, so an object whose record was never made needs no test.
void GUIStyleState_Cleanup(ScriptingObjectPtr self)
{
    delete static_cast<GUIStyleState*>(GetScriptingNativePtrField(self));
}

// The record keeps the texture's instance ID, not a reference to the managed object.
void GUIStyleState_SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    if (GUIStyleState* state = IMGUIRecordOrThrow<GUIStyleState>(self))
        state->background = GetInstanceIDFromScriptingWrapper(texture);
}

// The way back from the stored ID: the wrapper is looked up on every read. Null when the object
// has no record.
ScriptingObjectPtr GUIStyleState_GetBackgroundInternal(ScriptingObjectPtr self)
{
    GUIStyleState* state = IMGUIRecordOrThrow<GUIStyleState>(self);
    return state != nullptr ? ScriptingWrapperForInstanceID(state->background) : nullptr;
}

// The colour is copied into the record, so the caller's value need not outlive the call.
void GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    if (GUIStyleState* state = IMGUIRecordOrThrow<GUIStyleState>(self))
        state->textColor = *color;
}

// ---- DorodEngine.GUIStyle: the record and its fields ----------------------------------

void GUIStyle_Init(ScriptingObjectPtr self)
{
    // Spans the allocation on the next line, as in Event_Init.
    [[maybe_unused]] CollectorOwnedAllocation owned;
    SetScriptingNativePtrField(self, new GUIStyle());
}

// The states and offsets are part of the style's record, so pointers handed out by
// GetStyleStatePtr and GetRectOffsetPtr end with it.
void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    delete static_cast<GUIStyle*>(GetScriptingNativePtrField(self));
}

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    // The name is a byte string in the record, and each read makes a new managed string from it.
    GUIStyle* style = IMGUIRecordOrThrow<GUIStyle>(self);
    return style != nullptr ? NewIMGUIString(style->name) : nullptr;
}

// The managed side checks the index; one outside the range writes null.
void GUIStyle_INTERNAL_CALL_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index, void** out)
{
    // The pointer leads into the style's own array: it is valid only while the style lives and
    // must not be deleted on its own. With no record, out is left unwritten.
    GUIStyle* style = IMGUIRecordOrThrow<GUIStyle>(self);
    if (style != nullptr)
        *out = index >= 0 && index < kGUIStyleStateCount ? &style->states[index] : nullptr;
}

// Follows the same ownership and range rules as GetStyleStatePtr, for the style's rectangle
// offsets.
void GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index, void** out)
{
    GUIStyle* style = IMGUIRecordOrThrow<GUIStyle>(self);
    if (style != nullptr)
        *out = index >= 0 && index < kGUIStyleOffsetCount ? &style->offsets[index] : nullptr;
}

// Copies the offset's values into the style's slot, so later changes to source do not reach the
// style. A null source or an index out of range leaves the style unchanged.
void GUIStyle_AssignRectOffset(ScriptingObjectPtr self, int32_t index, const void* source)
{
    GUIStyle* style = IMGUIRecordOrThrow<GUIStyle>(self);
    if (style != nullptr && source != nullptr && index >= 0 && index < kGUIStyleOffsetCount)
        style->offsets[index] = *static_cast<const RectOffset*>(source);
}

// Here the managed class and the native record share the name GUIStyle, hence the repeated
// argument.
#define DOROD_IMGUI_STYLE_GETTER(NAME, TYPE, EXPRESSION) DOROD_IMGUI_GETTER(GUIStyle, GUIStyle, NAME, TYPE, EXPRESSION)
#define DOROD_IMGUI_STYLE_SETTER(NAME, TYPE, STATEMENT) DOROD_IMGUI_SETTER(GUIStyle, GUIStyle, NAME, TYPE, STATEMENT)
// Flags are held as numbers in the record, so bool getters compare with 0 and setters store 1 or
// 0. The content offset is read through a pointer and therefore uses the setter form.
DOROD_IMGUI_STYLE_GETTER(get_imagePosition, int32_t, record->imagePosition)
DOROD_IMGUI_STYLE_SETTER(set_alignment, int32_t, record->alignment = value)
DOROD_IMGUI_STYLE_GETTER(get_wordWrap, bool, record->wordWrap != 0)
DOROD_IMGUI_STYLE_SETTER(set_wordWrap, bool, record->wordWrap = value ? 1 : 0)
DOROD_IMGUI_STYLE_SETTER(INTERNAL_get_contentOffset, Vector2f*, *value = record->contentOffset)
DOROD_IMGUI_STYLE_SETTER(INTERNAL_set_contentOffset, const Vector2f*, record->contentOffset = *value)
DOROD_IMGUI_STYLE_SETTER(INTERNAL_set_Internal_clipOffset, const Vector2f*, record->clipOffset = *value)
DOROD_IMGUI_STYLE_GETTER(get_fixedWidth, float, record->fixedWidth)
DOROD_IMGUI_STYLE_GETTER(get_fixedHeight, float, record->fixedHeight)
DOROD_IMGUI_STYLE_GETTER(get_stretchWidth, bool, record->stretchWidth != 0)
DOROD_IMGUI_STYLE_SETTER(set_stretchWidth, bool, record->stretchWidth = value ? 1 : 0)
DOROD_IMGUI_STYLE_GETTER(get_stretchHeight, bool, record->stretchHeight != 0)
DOROD_IMGUI_STYLE_SETTER(set_stretchHeight, bool, record->stretchHeight = value ? 1 : 0)
DOROD_IMGUI_STYLE_SETTER(set_fontSize, int32_t, record->fontSize = value)
#undef DOROD_IMGUI_STYLE_GETTER
#undef DOROD_IMGUI_STYLE_SETTER
#undef DOROD_IMGUI_GETTER
#undef DOROD_IMGUI_SETTER

ScriptingObjectPtr GUIStyle_GetFontInternal(ScriptingObjectPtr self)
{
    // The style holds its font by instance ID; the managed font is looked up from it on each call.
    GUIStyle* style = IMGUIRecordOrThrow<GUIStyle>(self);
    return style != nullptr ? ScriptingWrapperForInstanceID(style->font) : nullptr;
}

// ---- DorodEngine.GUIStyle: drawing and measuring through the record ---------------------

GUIStyle& IMGUIStyle(void* style)
{
    // The functions below receive the record pointer directly instead of the managed style.
    // Nothing is checked here, so a null pointer must not get this far.
    return *static_cast<GUIStyle*>(style);
}

float GUIStyle_Internal_GetLineHeight(void* style)
{
    return IMGUIStyle(style).GetLineHeight();
}

// The content is converted for this one draw and lives in the static record while Draw runs.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* style, const Rectf* rect, ScriptingObjectPtr content,
                                           int32_t controlID, bool on)
{
    IMGUIStyle(style).Draw(IMGUIState(), *rect, ConvertIMGUIContent(content), controlID, on);
}

float GUIStyle_Internal_GetCursorFlashOffset()
{
    return GetCursorFlashOffset();
}

// index is a position in the content's text. The managed side supplies the colour by address, and
// it is passed on by value or reference as DrawCursor declares.
void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* style, const Rectf* rect, ScriptingObjectPtr content,
                                                int32_t index, const ColorRGBAf* color)
{
    IMGUIStyle(style).DrawCursor(IMGUIState(), *rect, ConvertIMGUIContent(content), index, *color);
}

// The record the managed text field passes by reference.
struct IMGUITextSelectionArguments
{
    // Field order and sizes must match the managed struct, since the pointer is read as it
    // arrives. With 8-byte pointers and a Rectf of four floats, position starts at 8 and first at
    // 24.
    void* style;
    Rectf position;
    int32_t first;
    int32_t last;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    // The flags are four-byte integers, not bools; declaring them as bool would shift each later
    // field. Any nonzero value counts as true.
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

// The native call takes its arguments in another order than the struct: the flags come first, then
// the selection range and the colours. Several neighbours share a type, so a swapped pair would
// still compile.
void GUIStyle_Internal_DrawWithTextSelection(ScriptingObjectPtr content, const IMGUITextSelectionArguments* a)
{
    IMGUIStyle(a->style).DrawWithTextSelection(IMGUIState(), a->position, ConvertIMGUIContent(content),
                                               a->isHover != 0, a->isActive != 0, a->on != 0,
                                               a->hasKeyboardFocus != 0, a->drawSelectionAsComposition != 0,
                                               a->first, a->last, a->cursorColor, a->selectionColor);
}

// The font is handed over as an instance ID, in the same form as a style's own font.
void GUIStyle_SetDefaultFont(ScriptingObjectPtr font)
{
    SetGUIDefaultFont(GetInstanceIDFromScriptingWrapper(font));
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, const Rectf* rect,
                                                            ScriptingObjectPtr content, int32_t index, Vector2f* out)
{
    *out = IMGUIStyle(style).GetCursorPixelPosition(IMGUIState(), *rect, ConvertIMGUIContent(content), index);
}

// The reverse question to GetCursorPixelPosition: it takes a point and returns an index into the
// text.
int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, const Rectf* rect,
                                                             ScriptingObjectPtr content, const Vector2f* point)
{
    return IMGUIStyle(style).GetCursorStringIndex(IMGUIState(), *rect, ConvertIMGUIContent(content), *point);
}

// Sizes and points are returned through out pointers in this group, while single numbers are
// returned directly.
void GUIStyle_Internal_CalcSize(void* style, ScriptingObjectPtr content, Vector2f* out)
{
    *out = IMGUIStyle(style).CalcSize(IMGUIState(), ConvertIMGUIContent(content));
}

void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, ScriptingObjectPtr content,
                                                             const Vector2f* constraints, Vector2f* out)
{
    *out = IMGUIStyle(style).CalcSizeWithConstraints(IMGUIState(), ConvertIMGUIContent(content), *constraints);
}

// The width is given and the height worked out for it, unlike CalcSize, which takes no width.
float GUIStyle_Internal_CalcHeight(void* style, ScriptingObjectPtr content, float width)
{
    return IMGUIStyle(style).CalcHeight(IMGUIState(), ConvertIMGUIContent(content), width);
}

// Both results are passed on as references, so CalcMinMaxWidth writes straight into the caller's
// two floats.
void GUIStyle_Internal_CalcMinMaxWidth(void* style, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    IMGUIStyle(style).CalcMinMaxWidth(IMGUIState(), ConvertIMGUIContent(content), *minWidth, *maxWidth);
}

// ---- DorodEngine.GUIUtility ------------------------------------------------------------

float GUIUtility_Internal_GetPixelsPerPoint()
{
    return IMGUIState().GetPixelsPerPoint();
}

// IDs come from the control-ID state in force. Within a window's function that is the window's own
// state, so the same hint there does not use up the behaviour's IDs.
int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    return IMGUIState().GetControlID(hint, focusType);
}

int32_t GUIUtility_Internal_GetHotControl()
{
    return IMGUIState().GetHotControl();
}

// An ID of 0 means that no control holds the mouse, so passing 0 releases it.
void GUIUtility_Internal_SetHotControl(int32_t id)
{
    IMGUIState().SetHotControl(id);
}

int32_t GUIUtility_Internal_GetKeyboardControl()
{
    return IMGUIState().GetKeyboardControl();
}

void GUIUtility_Internal_SetKeyboardControl(int32_t id)
{
    IMGUIState().SetKeyboardControl(id);
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    // Works on a local copy and passes the length explicitly, so the new managed string does not
    // depend on a terminator.
    const core::string copy = IMGUICopyBuffer();
    return ScriptingStringNewLength(copy.c_str(), copy.size());
}

// Replaces the whole buffer with the converted text; nothing is appended.
void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text)
{
    IMGUICopyBuffer() = ScriptingStringToCppString(text);
}

// Null when there is no skin for the mode; otherwise the managed object is reached through the
// skin's own handle.
ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin(int32_t skinMode)
{
    Object* skin = GetGUIDefaultSkin(skinMode);
    return skin != nullptr ? skin->GetScriptingHandle().Resolve() : nullptr;
}

// Does no native work, but it has to exist because the table below lists it.
void GUIUtility_Internal_ExitGUI() {}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    return IMGUIState().GetGUIDepth();
}

// Without an input manager the setting is dropped, not remembered for later.
void GUIUtility_set_textFieldInput(bool input)
{
    if (InputManager* manager = GetInputManager())
        manager->SetTextFieldInput(input);
}

// Builds the managed name and the function's address from the same two words, so they cannot drift
// apart: (Event, Init) gives "DorodEngine.Event::Init" and &Event_Init. The cast drops the
// signature, so the compiler cannot check the parameters against the managed declaration.
#define DOROD_IMGUI_ENTRY(CLASS, METHOD)                                                                            \
    {"DorodEngine." #CLASS "::" #METHOD, reinterpret_cast<const void*>(&CLASS##_##METHOD)}
// A new binding needs a line here as well as its function, or it is never registered. The count is
// taken from the array itself, so adding a line is enough.
const ScriptingInternalCallEntry s_IMGUIInternalCalls[] = {
    DOROD_IMGUI_ENTRY(Event, Init),
    DOROD_IMGUI_ENTRY(Event, Cleanup),
    DOROD_IMGUI_ENTRY(Event, get_rawType),
    DOROD_IMGUI_ENTRY(Event, get_type),
    DOROD_IMGUI_ENTRY(Event, set_type),
    DOROD_IMGUI_ENTRY(Event, Internal_GetMousePosition),
    DOROD_IMGUI_ENTRY(Event, get_modifiers),
    DOROD_IMGUI_ENTRY(Event, set_modifiers),
    DOROD_IMGUI_ENTRY(Event, get_clickCount),
    DOROD_IMGUI_ENTRY(Event, get_character),
    DOROD_IMGUI_ENTRY(Event, set_character),
    DOROD_IMGUI_ENTRY(Event, get_commandName),
    DOROD_IMGUI_ENTRY(Event, get_keyCode),
    DOROD_IMGUI_ENTRY(Event, set_keyCode),
    DOROD_IMGUI_ENTRY(Event, Internal_SetNativeEvent),
    DOROD_IMGUI_ENTRY(Event, set_displayIndex),
    DOROD_IMGUI_ENTRY(Event, Internal_Use),
    DOROD_IMGUI_ENTRY(Event, PopEvent),
    DOROD_IMGUI_ENTRY(GUI, set_changed),
    DOROD_IMGUI_ENTRY(GUI, set_depth),
    DOROD_IMGUI_ENTRY(GUI, INTERNAL_CALL_DoLabel),
    DOROD_IMGUI_ENTRY(GUI, INTERNAL_CALL_DoButton),
    DOROD_IMGUI_ENTRY(GUI, INTERNAL_CALL_Internal_DoModalWindow),
    DOROD_IMGUI_ENTRY(GUI, INTERNAL_CALL_Internal_DoWindow),
    DOROD_IMGUI_ENTRY(GUI, INTERNAL_CALL_DragWindow),
    DOROD_IMGUI_ENTRY(GUILayoutUtility, INTERNAL_CALL_Internal_GetWindowRect),
    DOROD_IMGUI_ENTRY(GUILayoutUtility, INTERNAL_CALL_Internal_MoveWindow),
    DOROD_IMGUI_ENTRY(GUISettings, Internal_GetCursorFlashSpeed),
    DOROD_IMGUI_ENTRY(GUIStyleState, Init),
    DOROD_IMGUI_ENTRY(GUIStyleState, Cleanup),
    DOROD_IMGUI_ENTRY(GUIStyleState, SetBackgroundInternal),
    DOROD_IMGUI_ENTRY(GUIStyleState, GetBackgroundInternal),
    DOROD_IMGUI_ENTRY(GUIStyleState, INTERNAL_set_textColor),
    DOROD_IMGUI_ENTRY(GUIStyle, Init),
    DOROD_IMGUI_ENTRY(GUIStyle, Cleanup),
    DOROD_IMGUI_ENTRY(GUIStyle, get_name),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_GetStyleStatePtr),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_GetRectOffsetPtr),
    DOROD_IMGUI_ENTRY(GUIStyle, AssignRectOffset),
    DOROD_IMGUI_ENTRY(GUIStyle, get_imagePosition),
    DOROD_IMGUI_ENTRY(GUIStyle, set_alignment),
    DOROD_IMGUI_ENTRY(GUIStyle, get_wordWrap),
    DOROD_IMGUI_ENTRY(GUIStyle, set_wordWrap),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_get_contentOffset),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_set_contentOffset),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_set_Internal_clipOffset),
    DOROD_IMGUI_ENTRY(GUIStyle, get_fixedWidth),
    DOROD_IMGUI_ENTRY(GUIStyle, get_fixedHeight),
    DOROD_IMGUI_ENTRY(GUIStyle, get_stretchWidth),
    DOROD_IMGUI_ENTRY(GUIStyle, set_stretchWidth),
    DOROD_IMGUI_ENTRY(GUIStyle, get_stretchHeight),
    DOROD_IMGUI_ENTRY(GUIStyle, set_stretchHeight),
    DOROD_IMGUI_ENTRY(GUIStyle, set_fontSize),
    DOROD_IMGUI_ENTRY(GUIStyle, GetFontInternal),
    DOROD_IMGUI_ENTRY(GUIStyle, Internal_GetLineHeight),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_Internal_Draw2),
    DOROD_IMGUI_ENTRY(GUIStyle, Internal_GetCursorFlashOffset),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_Internal_DrawCursor),
    DOROD_IMGUI_ENTRY(GUIStyle, Internal_DrawWithTextSelection),
    DOROD_IMGUI_ENTRY(GUIStyle, SetDefaultFont),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_Internal_GetCursorPixelPosition),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_Internal_GetCursorStringIndex),
    DOROD_IMGUI_ENTRY(GUIStyle, Internal_CalcSize),
    DOROD_IMGUI_ENTRY(GUIStyle, INTERNAL_CALL_Internal_CalcSizeWithConstraints),
    DOROD_IMGUI_ENTRY(GUIStyle, Internal_CalcHeight),
    DOROD_IMGUI_ENTRY(GUIStyle, Internal_CalcMinMaxWidth),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_GetPixelsPerPoint),
    DOROD_IMGUI_ENTRY(GUIUtility, GetControlID),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_GetHotControl),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_SetHotControl),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_GetKeyboardControl),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_SetKeyboardControl),
    DOROD_IMGUI_ENTRY(GUIUtility, get_systemCopyBuffer),
    DOROD_IMGUI_ENTRY(GUIUtility, set_systemCopyBuffer),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_GetDefaultSkin),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_ExitGUI),
    DOROD_IMGUI_ENTRY(GUIUtility, Internal_GetGUIDepth),
    DOROD_IMGUI_ENTRY(GUIUtility, set_textFieldInput),
};
#undef DOROD_IMGUI_ENTRY
} // namespace

// The table has static storage: the pointer stays valid for the whole run and the caller does not
// free it.
const ScriptingInternalCallEntry* GetIMGUIInternalCalls(size_t* count)
{
    *count = sizeof(s_IMGUIInternalCalls) / sizeof(s_IMGUIInternalCalls[0]);
    return s_IMGUIInternalCalls;
}

void RegisterInternalCalls_IMGUI()
{
    // Goes through the same accessor that other callers use, so both see one table and one count.
    size_t count = 0;
    const ScriptingInternalCallEntry* entries = GetIMGUIInternalCalls(&count);
    ScriptingAddInternalCalls(entries, count);
}
