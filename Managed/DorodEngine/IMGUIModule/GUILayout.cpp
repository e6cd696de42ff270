/*
 * Turns each automatic-layout call into a rectangle request followed by a draw in that rectangle.
 * Controls wrap their text in the shared GUIContent temporary, ask GUILayoutUtility for space and
 * hand the result to GUI. Blocks begin a layout group that later requests fall into until the
 * matching End call, and spaces look at the direction of the top group to choose their axis. The
 * requests depend on that current group, so Begin and End calls have to pair up in nested order.
 */
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"

#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/Input.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
constexpr int32_t kGUILayoutFlexibleWeight = 10000;
constexpr int32_t kGUILayoutKeyboardFocus = 1;

// Joins two strings, reading null as empty. With an empty b it returns a itself and allocates
// nothing; "ab" and "c" give a new string of 3 UTF-16 units.
vo::Vo2ZozString* GUILayoutConcat(vo::Vo2ZozString* a, vo::Vo2ZozString* b)
{
    const int32_t lengthA = a != nullptr ? a->length : 0;
    const int32_t lengthB = b != nullptr ? b->length : 0;
    if (lengthB == 0)
        return a != nullptr ? a : VO_LITERAL("");
    std::u16string joined;
    joined.reserve(size_t(lengthA + lengthB));
    if (a != nullptr)
        joined.append(a->chars, size_t(lengthA));
    // b cannot be null here, since a null b has length 0 and returned above.
    joined.append(b->chars, size_t(lengthB));
    return vo::StringNewUTF16(joined.data(), int32_t(joined.size()));
}

// Begins the group before drawing, because the box needs the group's rectangle. The box is skipped
// only when style and content are both the shared none objects; the test compares pointers, so
// another content with empty text still draws.
void GUILayoutOpenBlock(GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options, bool vertical)
{
    const bool styleIsNone = style == GUIStyle_o::get_none();
    GUILayoutGroup_o* group = GUILayoutUtilityBeginPlainGroup(style, styleIsNone, options);
    group->isVertical = vertical;
    if (!styleIsNone || content != GUIContent_o::vo_GetStatics()->none)
        GUI_o::Box(group->rect, content, style);
}

// A block with the empty style and the empty content: no box to draw.
void GUILayoutOpenPlainBlock(GUILayoutOptionArray* options, bool vertical)
{
    GUILayoutUtilityBeginPlainGroup(GUIStyle_o::get_none(), true, options)->isVertical = vertical;
}
} // namespace

// Builds a managed array with one slot per option, in the given order, which is the order
// ApplyOptions later reads them in.
GUILayoutOptionArray* GUILayoutOptions(std::initializer_list<GUILayoutOption_o*> options)
{
    auto* array = GUILayoutOptionArray::New(intptr_t(options.size()));
    uintptr_t i = 0;
    for (GUILayoutOption_o* option : options)
        array->At(i++) = option;
    return array;
}

// A label or button asks for its rectangle and draws in it; the first step
// (the skin's read or the rectangle's request) checks that it runs inside
// OnGUI, which holds for the rest of the call.
void GUILayout_o::Label(vo::Vo2ZozString* text, GUILayoutOptionArray* options)
{
    GUIStyle_o* style = vo::NullCheck(GUI_o::get_skin())->get_label();
    GUIContent_o* content = GUIContent_o::Temp(text);
    const Rect_v rect = GUILayoutUtilityGetRectInGUIPass(content, style, options);
    GUILabelInGUIPass(rect, content, style);
}

void GUILayout_o::Label(vo::Vo2ZozString* text, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    GUIContent_o* content = GUIContent_o::Temp(text);
    const Rect_v rect = GUILayoutUtility_o::GetRect(content, style, options);
    GUILabelInGUIPass(rect, content, style);
}

bool GUILayout_o::Button(vo::Vo2ZozString* text, GUILayoutOptionArray* options)
{
    GUIStyle_o* style = vo::NullCheck(GUI_o::get_skin())->get_button();
    GUIContent_o* content = GUIContent_o::Temp(text);
    const Rect_v rect = GUILayoutUtilityGetRectInGUIPass(content, style, options);
    return GUIButtonInGUIPass(rect, content, style);
}

vo::Vo2ZozString* GUILayout_o::TextField(vo::Vo2ZozString* text, GUILayoutOptionArray* options)
{
    return TextField(text, vo::NullCheck(GUI_o::get_skin())->get_textField(), options);
}

vo::Vo2ZozString* GUILayout_o::TextField(vo::Vo2ZozString* text, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    // The ID is taken first because the focus test, and through it the measured text, depends on
    // it.
    const int32_t id = GUIUtility_o::GetControlID(0, kGUILayoutKeyboardFocus);
    const bool focused = GUIUtility_o::get_keyboardControl() == id;
    // With "ab" typed and "x" being composed, the focused field is measured as "abx", so the
    // rectangle has room for the pending characters.
    vo::Vo2ZozString* measured = focused ? GUILayoutConcat(text, Input_o::get_compositionString()) : text;
    GUIContent_o* content = GUIContent_o::Temp(measured);
    const Rect_v rect = GUILayoutUtility_o::GetRect(content, style, options);
    // Puts the plain text back before editing. Without this the composition string would be passed
    // to DoTextField as part of the field's own text.
    if (focused)
        content = GUIContent_o::Temp(text);
    GUI_o::DoTextField(rect, id, content, false, -1, style);
    // The result is read back from the content that DoTextField worked on, not from the text
    // argument.
    return content->get_text();
}

void GUILayout_o::Space(float pixels)
{
    // The check comes before the top group is read, as that group is only meaningful during a GUI
    // pass.
    GUIUtility_o::RequireGUIPass();
    GUIStyle_o* space = GUILayoutUtility_o::get_spaceStyle();
    // The gap lies along the group's direction and asks for 0 across it: Space(12) in a vertical
    // group requests 0 by 12 with a Height(12) option, which fixes the minimum and maximum and
    // turns stretching off.
    if (vo::NullCheck(GUILayoutUtilityTopGroup())->isVertical)
        GUILayoutUtility_o::GetRect(0, pixels, space, GUILayoutOptions({Height(pixels)}));
    else
        GUILayoutUtility_o::GetRect(pixels, 0, space, GUILayoutOptions({Width(pixels)}));
}

void GUILayout_o::FlexibleSpace()
{
    GUIUtility_o::RequireGUIPass();
    GUILayoutOption_o* option =
        vo::NullCheck(GUILayoutUtilityTopGroup())->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    int32_t weight = kGUILayoutFlexibleWeight;
    // Replaces the 1 stored by the Expand factory with the boxed weight. This has to happen before
    // GetRect, which receives the option; ApplyOptions copies the integer into the entry's stretch
    // field as it is.
    option->value = vo::Box(vo::corlib::Int32(), &weight);
    GUILayoutUtility_o::GetRect(0, 0, GUILayoutUtility_o::get_spaceStyle(), GUILayoutOptions({option}));
}

void GUILayout_o::BeginHorizontal(GUILayoutOptionArray* options)
{
    GUILayoutOpenPlainBlock(options, false);
}

void GUILayout_o::BeginHorizontal(GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    GUILayoutOpenBlock(content, style, options, false);
}

// Makes the same call as EndVertical, so the direction of the group being closed is not compared
// here.
void GUILayout_o::EndHorizontal()
{
    GUILayoutUtility_o::EndLayoutGroup();
}

void GUILayout_o::BeginVertical(GUILayoutOptionArray* options)
{
    GUILayoutOpenPlainBlock(options, true);
}

void GUILayout_o::BeginVertical(GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    GUILayoutOpenBlock(content, style, options, true);
}

void GUILayout_o::EndVertical()
{
    GUILayoutUtility_o::EndLayoutGroup();
}

// When applied to an entry, a fixed width sets both minimum and maximum and clears the stretch
// weight.
GUILayoutOption_o* GUILayout_o::Width(float width)
{
    return NewGUILayoutOptionFloat(kGUILayoutFixedWidth, width);
}

// Leaves the stretch weight alone and raises the maximum only if it is below the new minimum.
GUILayoutOption_o* GUILayout_o::MinWidth(float minWidth)
{
    return NewGUILayoutOptionFloat(kGUILayoutMinWidth, minWidth);
}

GUILayoutOption_o* GUILayout_o::Height(float height)
{
    return NewGUILayoutOptionFloat(kGUILayoutFixedHeight, height);
}

// False is stored as 0, which switches off stretching that the style had turned on, since options
// are applied after the style.
GUILayoutOption_o* GUILayout_o::ExpandWidth(bool expand)
{
    return NewGUILayoutOptionInt(kGUILayoutStretchWidth, expand ? 1 : 0);
}

GUILayoutOption_o* GUILayout_o::ExpandHeight(bool expand)
{
    return NewGUILayoutOptionInt(kGUILayoutStretchHeight, expand ? 1 : 0);
}
} // namespace DorodEngine
