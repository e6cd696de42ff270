#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"

namespace DorodEngine
{
void GUIContent_o::Constructor() {}

void GUIContent_o::Constructor(vo::Vo2ZozString* text)
{
    set_text(text);
}

vo::Vo2ZozString* GUIContent_o::get_text()
{
    return m_Text;
}

void GUIContent_o::set_text(vo::Vo2ZozString* value)
{
    m_Text = value != nullptr ? value : VO_LITERAL("");
}

GUIContent_o* NewGUIContent(vo::Vo2ZozString* text)
{
    auto* content = static_cast<GUIContent_o*>(vo::ObjectNewChecked(GUIContent_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUIContent_o::*)(vo::Vo2ZozString*)>(&GUIContent_o::Constructor)>::Call(
        content, text);
    return content;
}
} // namespace DorodEngine
