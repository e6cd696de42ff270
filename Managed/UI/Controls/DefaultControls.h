// DorodEngine.UI.DefaultControls: builds, as new game objects, the whole
// hierarchy of each standard control (panel, button, text, image, raw image,
// slider, scrollbar, toggle, input field, drop-down, scroll view) with the
// default sizes, anchors, colours and sprites, and returns its root,
// unparented, for the caller to place. Every object carries a RectTransform;
// children take their parent's layer. The sprites come from the caller's
// Resources record; a null sprite gives an image without one.
//
// Every text gets the built-in font, the input field's placeholder too (a
// text without a font draws nothing).
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
struct DefaultControls_o;

// DefaultControls/Resources: the sprites the controls are made with.
VO_MANAGED_STRUCT(DefaultControls_Resources, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSealed,
    NESTED(DefaultControls_o, "Resources"),
    FIELD(Public, Sprite_o*, standard),
    FIELD(Public, Sprite_o*, background),
    FIELD(Public, Sprite_o*, inputField),
    FIELD(Public, Sprite_o*, knob),
    FIELD(Public, Sprite_o*, checkmark),
    FIELD(Public, Sprite_o*, dropdown),
    FIELD(Public, Sprite_o*, mask));

VO_MANAGED_CLASS(DefaultControls, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, Vector2_v, s_ThickElementSize, (Vector2_v{160.0f, 30.0f})),
    STATIC_FIELD(Private, Vector2_v, s_ThinElementSize, (Vector2_v{160.0f, 20.0f})),
    STATIC_FIELD(Private, Vector2_v, s_ImageElementSize, (Vector2_v{100.0f, 100.0f})),
    STATIC_FIELD(Private, Color_v, s_DefaultSelectableColor, (Color_v{1.0f, 1.0f, 1.0f, 1.0f})),
    STATIC_FIELD(Private, Color_v, s_PanelColor, (Color_v{1.0f, 1.0f, 1.0f, 0.392f})),
    STATIC_FIELD(Private, Color_v, s_TextColor, (Color_v{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f})),
    STATIC_METHOD(Private, GameObject_o*, CreateUIElementRoot, (vo::Vo2ZozString * name, Vector2_v size)),
    STATIC_METHOD(Private, GameObject_o*, CreateUIObject, (vo::Vo2ZozString * name, GameObject_o* parent)),
    STATIC_METHOD(Private, void, SetDefaultTextValues, (Text_o * lbl)),
    STATIC_METHOD(Private, void, SetDefaultColorTransitionValues, (Selectable_o * slider)),
    STATIC_METHOD(Private, void, SetParentAndAlign, (GameObject_o * child, GameObject_o* parent)),
    STATIC_METHOD(Private, void, SetLayerRecursively, (GameObject_o * go, int32_t layer)),
    STATIC_METHOD(Public, GameObject_o*, CreatePanel, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateButton, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateText, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateImage, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateRawImage, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateSlider, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateScrollbar, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateToggle, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateInputField, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateDropdown, (DefaultControls_Resources_v resources)),
    STATIC_METHOD(Public, GameObject_o*, CreateScrollView, (DefaultControls_Resources_v resources)));
} // namespace DorodEngine::UI
