// DorodEngine.GUILayout: controls placed by automatic layout. Each asks
// GUILayoutUtility for its rectangle (the placeholder in the layout event,
// the placed one afterwards) and draws through GUI. Blocks open horizontal
// and vertical groups; spaces are fixed or flexible gaps along the current
// block; the option factories make the options the requests take.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(GUILayout, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    STATIC_METHOD(Public, void, Label, (vo::Vo2ZozString* text, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, void, Label, (vo::Vo2ZozString* text, GUIStyle_o* style, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, bool, Button, (vo::Vo2ZozString* text, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, TextField, (vo::Vo2ZozString* text, GUILayoutOptionArray* options)),
    // The edited text; measured with the input method's composition string
    // while the field has keyboard focus.
    STATIC_METHOD(Public, vo::Vo2ZozString*, TextField, (vo::Vo2ZozString* text, GUIStyle_o* style, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, void, Space, (float pixels)),
    // Weighs 10000 against the weight 1 of stretching controls.
    STATIC_METHOD(Public, void, FlexibleSpace, ()),
    STATIC_METHOD(Public, void, BeginHorizontal, (GUILayoutOptionArray* options)),
    // Draws a box in the placed rectangle unless both style and content are
    // the empty ones.
    STATIC_METHOD(Public, void, BeginHorizontal, (GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, void, EndHorizontal, ()),
    STATIC_METHOD(Public, void, BeginVertical, (GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, void, BeginVertical, (GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, void, EndVertical, ()),
    STATIC_METHOD(Public, GUILayoutOption_o*, Width, (float width)),
    STATIC_METHOD(Public, GUILayoutOption_o*, MinWidth, (float minWidth)),
    STATIC_METHOD(Public, GUILayoutOption_o*, Height, (float height)),
    STATIC_METHOD(Public, GUILayoutOption_o*, ExpandWidth, (bool expand)),
    STATIC_METHOD(Public, GUILayoutOption_o*, ExpandHeight, (bool expand)));

// An option array of the given options (params GUILayoutOption[]).
GUILayoutOptionArray* GUILayoutOptions(std::initializer_list<GUILayoutOption_o*> options);
} // namespace DorodEngine
