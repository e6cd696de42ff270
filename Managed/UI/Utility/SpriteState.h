// DorodEngine.UI.SpriteState: the sprites of a control's sprite-swap
// transition, a value type persisted with the control. The normal state shows
// the image's own sprite, so there is none for it. Two states are equal when
// their sprites are pairwise equal under engine-object equality (a destroyed
// sprite equals null).
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
void SpriteState_Hook(vo::ClassInfo* klass);

VO_MANAGED_STRUCT(SpriteState, kUIAssembly, "DorodEngine.UI",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, Sprite_o*, m_HighlightedSprite),
    FIELD(Private, Sprite_o*, m_PressedSprite),
    FIELD(Private, Sprite_o*, m_DisabledSprite),
    FIELD_ATTRIBUTES(m_HighlightedSprite, SerializeField_o),
    FIELD_ATTRIBUTES(m_PressedSprite, SerializeField_o),
    FIELD_ATTRIBUTES(m_DisabledSprite, SerializeField_o),
    PROPERTY(Public, Sprite_o*, highlightedSprite, get, set),
    PROPERTY(Public, Sprite_o*, pressedSprite, get, set),
    PROPERTY(Public, Sprite_o*, disabledSprite, get, set),
    METHOD(Public, bool, Equals, (SpriteState_v other)),
    HOOK(SpriteState_Hook));
} // namespace DorodEngine::UI
