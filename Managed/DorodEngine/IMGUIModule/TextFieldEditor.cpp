/*
 * Keeps the caret, the selection anchor and the scroll offset of one text field in step with its
 * text, rectangle and keyboard focus. Index setters clamp to the text, and a caret that really
 * moves sets m_RevealCursor. The next RecomputeScrollOffset uses that request to bring the caret
 * into view and then clears it. A style must be set before the scroll is recomputed.
 */
#include "Managed/DorodEngine/IMGUIModule/TextFieldEditor.h"

#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
// The length itself is a valid index, the place after the last character; null text allows only 0.
int32_t ClampTextFieldIndex(int32_t index, const vo::Vo2ZozString* text)
{
    const int32_t length = text != nullptr ? text->length : 0;
    return index < 0 ? 0 : (index > length ? length : index);
}
} // namespace

void TextFieldEditor_o::Constructor() {}

vo::Vo2ZozString* TextFieldEditor_o::get_text()
{
    return m_Content->get_text();
}

void TextFieldEditor_o::set_text(vo::Vo2ZozString* value)
{
    m_Content->set_text(value);
    // The content is replaced first because the clamp reads the new text: caret 8 becomes 5 when
    // the new text has 5 characters. Writing the field directly requests no reveal.
    m_CaretIndex = ClampTextFieldIndex(m_CaretIndex, get_text());
    m_AnchorIndex = ClampTextFieldIndex(m_AnchorIndex, get_text());
}

Rect_v TextFieldEditor_o::get_position()
{
    return m_Position;
}

void TextFieldEditor_o::set_position(Rect_v value)
{
    if (m_Position.m_XMin == value.m_XMin && m_Position.m_YMin == value.m_YMin && m_Position.m_Width == value.m_Width &&
        m_Position.m_Height == value.m_Height)
        return;
    m_Position = value;
    RecomputeScrollOffset();
}

int32_t TextFieldEditor_o::get_caretIndex()
{
    return m_CaretIndex;
}

void TextFieldEditor_o::set_caretIndex(int32_t value)
{
    const int32_t old = m_CaretIndex;
    m_CaretIndex = ClampTextFieldIndex(value, get_text());
    // Compared after clamping, so moving past the end when already there requests nothing.
    if (m_CaretIndex != old)
        m_RevealCursor = true;
}

int32_t TextFieldEditor_o::get_anchorIndex()
{
    return m_AnchorIndex;
}

void TextFieldEditor_o::set_anchorIndex(int32_t value)
{
    m_AnchorIndex = ClampTextFieldIndex(value, get_text());
}

void TextFieldEditor_o::SelectWholeText()
{
    set_caretIndex(0);
    set_anchorIndex(get_text()->length);
}

void TextFieldEditor_o::OnFocus()
{
    if (multiline)
    {
        // A multiline field starts with nothing selected, a single-line one with everything.
        set_anchorIndex(0);
        set_caretIndex(0);
    }
    else
        SelectWholeText();
    hasFocus = true;
}

void TextFieldEditor_o::OnLostFocus()
{
    hasFocus = false;
    scrollOffset = Vector2_v{0.0f, 0.0f};
}

void TextFieldEditor_o::FollowKeyboardFocus()
{
    const int32_t keyboardControl = GUIUtility_o::get_keyboardControl();
    // Loss is handled before gain, and only a change of focus has an effect, so repeated calls do
    // not reset the selection.
    if (hasFocus && controlID != keyboardControl)
        OnLostFocus();
    if (!hasFocus && controlID == keyboardControl)
        OnFocus();
}

void TextFieldEditor_o::RefreshScrollForEvent(Event_o* evt)
{
    const int32_t type = vo::NullCheck(evt)->get_type();
    // Type 8 is the layout event; for it and type 7 the offset stays as it is.
    if (type != 7 && type != 8)
        RecomputeScrollOffset();
}

void TextFieldEditor_o::RecomputeScrollOffset()
{
    GUIStyle_o* fieldStyle = vo::NullCheck(style);
    const float width = m_Position.m_Width;
    const float height = m_Position.m_Height;
    RectOffset_o* pad = fieldStyle->get_padding();
    const float padLeft = float(pad->get_left());
    const float padTop = float(pad->get_top());
    const float padBottom = float(pad->get_bottom());
    const float innerWidth = width - padLeft - float(pad->get_right());
    const float innerHeight = height - padTop - padBottom;

    // Measured in a rectangle at the origin, so the caret position does not include the scroll.
    graphicalCursorPos = fieldStyle->GetCursorPixelPosition(Rect_v{0.0f, 0.0f, width, height}, m_Content, m_CaretIndex);
    const float contentWidth = fieldStyle->CalcSize(m_Content).x;
    const float contentHeight = fieldStyle->CalcHeight(m_Content, width);

    if (contentWidth < width)
        scrollOffset.x = 0.0f;
    else if (m_RevealCursor)
    {
        // With width 100 and 5 of padding on each side, innerWidth is 90; a caret at 120 with
        // offset 0 moves the offset to 30.
        if (graphicalCursorPos.x + 1.0f > scrollOffset.x + innerWidth)
            scrollOffset.x = graphicalCursorPos.x - innerWidth;
        if (graphicalCursorPos.x < scrollOffset.x + padLeft)
            scrollOffset.x = graphicalCursorPos.x - padLeft;
    }
    if (contentHeight < innerHeight)
        scrollOffset.y = 0.0f;
    else if (m_RevealCursor)
    {
        const float lineHeight = fieldStyle->get_lineHeight();
        if (graphicalCursorPos.y + lineHeight > scrollOffset.y + innerHeight + padTop)
            scrollOffset.y = graphicalCursorPos.y - innerHeight - padTop + lineHeight;
        if (graphicalCursorPos.y < scrollOffset.y + padTop)
            scrollOffset.y = graphicalCursorPos.y - padTop;
    }
    if (scrollOffset.y > 0.0f && contentHeight - scrollOffset.y < innerHeight)
        scrollOffset.y = contentHeight - innerHeight - padTop - padBottom;
    // Taking off the padding can push the offset below zero when the text barely overflows: 45 -
    // 40 - 5 - 5 is -5.
    if (scrollOffset.y < 0.0f)
        scrollOffset.y = 0.0f;
    m_RevealCursor = false;
}
} // namespace DorodEngine
