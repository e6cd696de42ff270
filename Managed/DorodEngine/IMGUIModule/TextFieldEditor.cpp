#include "Managed/DorodEngine/IMGUIModule/TextFieldEditor.h"

#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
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
    m_CursorIndex = ClampTextFieldIndex(m_CursorIndex, get_text());
    m_SelectIndex = ClampTextFieldIndex(m_SelectIndex, get_text());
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
    UpdateScrollOffset();
}

int32_t TextFieldEditor_o::get_cursorIndex()
{
    return m_CursorIndex;
}

void TextFieldEditor_o::set_cursorIndex(int32_t value)
{
    const int32_t old = m_CursorIndex;
    m_CursorIndex = ClampTextFieldIndex(value, get_text());
    if (m_CursorIndex != old)
        m_RevealCursor = true;
}

int32_t TextFieldEditor_o::get_selectIndex()
{
    return m_SelectIndex;
}

void TextFieldEditor_o::set_selectIndex(int32_t value)
{
    m_SelectIndex = ClampTextFieldIndex(value, get_text());
}

void TextFieldEditor_o::SelectAll()
{
    set_cursorIndex(0);
    set_selectIndex(get_text()->length);
}

void TextFieldEditor_o::OnFocus()
{
    if (multiline)
    {
        set_selectIndex(0);
        set_cursorIndex(0);
    }
    else
        SelectAll();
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
    if (hasFocus && controlID != keyboardControl)
        OnLostFocus();
    if (!hasFocus && controlID == keyboardControl)
        OnFocus();
}

void TextFieldEditor_o::RefreshScrollForEvent(Event_o* evt)
{
    const int32_t type = vo::NullCheck(evt)->get_type();
    if (type != 7 && type != 8)
        UpdateScrollOffset();
}

void TextFieldEditor_o::UpdateScrollOffset()
{
    GUIStyle_o* fieldStyle = vo::NullCheck(style);
    const float width = m_Position.m_Width;
    const float height = m_Position.m_Height;
    RectOffset_o* pad = fieldStyle->get_padding();
    const float padLeft = float(RectOffset_get_left(pad));
    const float padTop = float(RectOffset_get_top(pad));
    const float padBottom = float(RectOffset_get_bottom(pad));
    const float innerWidth = width - padLeft - float(RectOffset_get_right(pad));
    const float innerHeight = height - padTop - padBottom;

    graphicalCursorPos = fieldStyle->GetCursorPixelPosition(Rect_v{0.0f, 0.0f, width, height}, m_Content, m_CursorIndex);
    const float contentWidth = fieldStyle->CalcSize(m_Content).x;
    const float contentHeight = fieldStyle->CalcHeight(m_Content, width);

    if (contentWidth < width)
        scrollOffset.x = 0.0f;
    else if (m_RevealCursor)
    {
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
    if (scrollOffset.y < 0.0f)
        scrollOffset.y = 0.0f;
    m_RevealCursor = false;
}
} // namespace DorodEngine
