/*
 * Implements the text-editing settings and the skin that holds them together with a font and the
 * control styles. Construction fills in defaults, the getters hand out the stored references, and
 * MakeCurrent publishes the skin in a static field and passes its font on as the default.
 */
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
// Runs as a hook of both classes. Fields that are static or flagged as not serialized are skipped,
// so the skin's static current gets no attribute.
void MarkGUISerializedFields(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
    {
        const vo::FieldInfo& field = klass->fields[i];
        if ((field.flags & (vo::kFieldStatic | vo::kFieldNotSerialized)) == 0)
            vo::SetFieldAttributes(klass, field.name, s_Serialized, 1);
    }
}

bool GUISettings_o::get_wordOnDoubleClick()
{
    return m_WordOnDoubleClick;
}

bool GUISettings_o::get_lineOnTripleClick()
{
    return m_LineOnTripleClick;
}

Color_v GUISettings_o::get_cursorColor()
{
    return m_CursorColor;
}

float GUISettings_o::get_cursorFlashPeriod()
{
    // Zero counts as a stored period; the default of -1 asks the platform.
    return m_CursorFlashPeriod >= 0.0f ? m_CursorFlashPeriod : Internal_GetCursorFlashSpeed();
}

Color_v GUISettings_o::get_selectionColor()
{
    return m_SelectionColor;
}

float GUISettings_o::Internal_GetCursorFlashSpeed()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}

// The class declares no constructor, so running the field initialisers completes the object.
GUISettings_o* NewGUISettings()
{
    auto* settings = static_cast<GUISettings_o*>(vo::ObjectNewChecked(GUISettings_o::vo_Class()));
    GUISettings_o::vo_Initialise(settings);
    return settings;
}

// The settings come from the field initialiser, before the base constructor.
void GUISkin_o::Constructor()
{
    m_CustomStyles = GUISkinStyleArray::New(1);
}

Font_o* GUISkin_o::get_font()
{
    return m_Font;
}

// Only seven of the twenty standard styles get a getter here; GetStandardStyle reaches the others
// too.
#define DORODENGINE_GUISKIN_STYLE(NAME) \
    GUIStyle_o* GUISkin_o::get_##NAME() { return m_##NAME; }
DORODENGINE_GUISKIN_STYLE(box)
DORODENGINE_GUISKIN_STYLE(button)
DORODENGINE_GUISKIN_STYLE(toggle)
DORODENGINE_GUISKIN_STYLE(label)
DORODENGINE_GUISKIN_STYLE(textField)
DORODENGINE_GUISKIN_STYLE(textArea)
DORODENGINE_GUISKIN_STYLE(window)
#undef DORODENGINE_GUISKIN_STYLE

GUISkinStyleArray* GUISkin_o::get_customStyles()
{
    return m_CustomStyles;
}

GUISettings_o* GUISkin_o::get_settings()
{
    return m_Settings;
}

// Indexes the style fields as an array starting at m_box, so 0 is m_box, 6 is m_window and 19 is
// m_ScrollView. Those fields must stay adjacent and in order, and index 20 would already reach
// m_CustomStyles.
GUIStyle_o* GUISkin_o::GetStandardStyle(int32_t index)
{
    if (index < 0 || index >= kGUISkinStandardStyleCount)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentOutOfRangeException(), "index"));
    return (&m_box)[index];
}

void GUISkin_o::MakeCurrent()
{
    vo_GetStatics()->current = this;
    GUIStyle_o::SetDefaultFont(m_Font);
}

GUISkin_o* NewGUISkin()
{
    auto* skin = static_cast<GUISkin_o*>(vo::ObjectNewChecked(GUISkin_o::vo_Class()));
    // The cast picks the Constructor overload without parameters.
    vo::ConstructorThunk<static_cast<void (GUISkin_o::*)()>(&GUISkin_o::Constructor)>::Call(skin);
    return skin;
}
} // namespace DorodEngine
