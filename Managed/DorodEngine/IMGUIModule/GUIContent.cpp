/*
 * Fills, copies and resets the text, image and tooltip that a control shows. The setters, and the
 * constructors built on them, turn a null text or tooltip into the empty literal. Temp and
 * ClearTempContents write the fields of the shared objects directly, so a null text can occur
 * there and get_text hands it out unchanged.
 */
#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"

#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
// The field initializers already give an empty text and tooltip.
void GUIContent_o::Constructor() {}

void GUIContent_o::Constructor(vo::Vo2ZozString* text)
{
    set_text(text);
}

void GUIContent_o::Constructor(vo::Vo2ZozString* text, Texture_o* image, vo::Vo2ZozString* tooltip)
{
    set_text(text);
    set_image(image);
    set_tooltip(tooltip);
}

void GUIContent_o::Constructor(GUIContent_o* src)
{
    vo::NullCheck(src);
    m_Text = src->m_Text;
    m_Image = src->m_Image;
    m_Tooltip = src->m_Tooltip;
}

vo::Vo2ZozString* GUIContent_o::get_text()
{
    return m_Text;
}

void GUIContent_o::set_text(vo::Vo2ZozString* value)
{
    m_Text = value != nullptr ? value : VO_LITERAL("");
}

void GUIContent_o::set_image(Texture_o* value)
{
    m_Image = value;
}

void GUIContent_o::set_tooltip(vo::Vo2ZozString* value)
{
    m_Tooltip = value != nullptr ? value : VO_LITERAL("");
}

// Each call overwrites the same object: after Temp("a") and then Temp("b"), both returned pointers
// read "b".
GUIContent_o* GUIContent_o::Temp(vo::Vo2ZozString* t)
{
    GUIContent_o* temp = vo_GetStatics()->s_Text;
    // Stored as given: the cleared temporary holds a null text.
    temp->m_Text = t;
    temp->m_Tooltip = VO_LITERAL("");
    return temp;
}

void GUIContent_o::ClearTempContents()
{
    auto* statics = vo_GetStatics();
    statics->s_Text->m_Text = nullptr;
    statics->s_Text->m_Tooltip = VO_LITERAL("");
    statics->s_Image->m_Image = nullptr;
    statics->s_Image->m_Tooltip = VO_LITERAL("");
    statics->s_TextImage->m_Text = nullptr;
    statics->s_TextImage->m_Image = nullptr;
}

// Runs the text constructor, so the null passed for the shared contents is stored as the empty
// text.
GUIContent_o* NewGUIContent(vo::Vo2ZozString* text)
{
    auto* content = static_cast<GUIContent_o*>(vo::ObjectNewChecked(GUIContent_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUIContent_o::*)(vo::Vo2ZozString*)>(&GUIContent_o::Constructor)>::Call(
        content, text);
    return content;
}
} // namespace DorodEngine
