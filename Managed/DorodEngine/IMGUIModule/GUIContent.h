// DorodEngine.GUIContent: what one control shows, a text, an image and a
// tooltip. The natives read its three fields in this order.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/Texture.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(GUIContent, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Private, vo::Vo2ZozString*, m_Text, VO_LITERAL("")),
    FIELD(Private, Texture_o*, m_Image),
    FIELD(Private, vo::Vo2ZozString*, m_Tooltip, VO_LITERAL("")),
    CTOR(Public, ()),
    CTOR(Public, (vo::Vo2ZozString* text)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    // Null is stored as the empty text.
    METHOD(Public | SpecialName, void, set_text, (vo::Vo2ZozString* value)));

GUIContent_o* NewGUIContent(vo::Vo2ZozString* text);
} // namespace DorodEngine
