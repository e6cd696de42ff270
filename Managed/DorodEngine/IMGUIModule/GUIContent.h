// DorodEngine.GUIContent: what one control shows, a text, an image and a
// tooltip. The natives read its three fields in this order. Three shared
// temporaries (text only, image only, text and image) save the controls'
// short forms an allocation each; the end of every GUI pass clears them.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/Texture.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct GUIContent_o;
GUIContent_o* NewGUIContent(vo::Vo2ZozString* text);

VO_MANAGED_CLASS(GUIContent, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Private, vo::Vo2ZozString*, m_Text, VO_LITERAL("")),
    FIELD(Private, Texture_o*, m_Image),
    FIELD(Private, vo::Vo2ZozString*, m_Tooltip, VO_LITERAL("")),
    STATIC_FIELD(Private, GUIContent_o*, s_Text, NewGUIContent(nullptr)),
    STATIC_FIELD(Private, GUIContent_o*, s_Image, NewGUIContent(nullptr)),
    STATIC_FIELD(Private, GUIContent_o*, s_TextImage, NewGUIContent(nullptr)),
    STATIC_FIELD(Public | InitOnly, GUIContent_o*, none, NewGUIContent(nullptr)),
    CTOR(Public, ()),
    CTOR(Public, (vo::Vo2ZozString* text)),
    CTOR(Public, (vo::Vo2ZozString* text, Texture_o* image, vo::Vo2ZozString* tooltip)),
    // Copies the three fields; NullReferenceException for null.
    CTOR(Public, (GUIContent_o* src)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    // Null is stored as the empty text.
    METHOD(Public | SpecialName, void, set_text, (vo::Vo2ZozString* value)),
    METHOD(Public | SpecialName, void, set_image, (Texture_o* value)),
    METHOD(Public | SpecialName, void, set_tooltip, (vo::Vo2ZozString* value)),
    // The shared text-only content holding t (empty tooltip); whoever keeps
    // it sees the text of the next Temp.
    STATIC_METHOD(Public, GUIContent_o*, Temp, (vo::Vo2ZozString* t)),
    // Run at the end of every GUI pass: the temporaries let go of their
    // texts and images.
    STATIC_METHOD(Public, void, ClearTempContents, ()));
} // namespace DorodEngine
