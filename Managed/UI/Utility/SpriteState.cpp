/*
 * Implements a value type of three sprite references with plain accessors and an equality test
 * that change detection relies on.
 */
#include "Managed/UI/Utility/SpriteState.h"

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine::UI
{
void SpriteState_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    // These strings must match the field names in the struct, as the attribute is attached by
    // name.
    for (const char* name : {"m_HighlightedSprite", "m_PressedSprite", "m_DisabledSprite"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

Sprite_o* SpriteState_v::get_highlightedSprite() { return m_HighlightedSprite; }
void SpriteState_v::set_highlightedSprite(Sprite_o* value) { m_HighlightedSprite = value; }
Sprite_o* SpriteState_v::get_pressedSprite() { return m_PressedSprite; }
void SpriteState_v::set_pressedSprite(Sprite_o* value) { m_PressedSprite = value; }
Sprite_o* SpriteState_v::get_disabledSprite() { return m_DisabledSprite; }
void SpriteState_v::set_disabledSprite(Sprite_o* value) { m_DisabledSprite = value; }

bool SpriteState_v::Equals(SpriteState_v other)
{
    // Engine-object equality treats a destroyed sprite as null. A state holding a destroyed
    // pressed sprite therefore equals one whose pressed sprite is null, if the others match, and
    // SetStruct then keeps the old value and reports no change.
    return DorodEngine::Object_o::op_Equality(m_HighlightedSprite, other.m_HighlightedSprite) &&
           DorodEngine::Object_o::op_Equality(m_PressedSprite, other.m_PressedSprite) &&
           DorodEngine::Object_o::op_Equality(m_DisabledSprite, other.m_DisabledSprite);
}
} // namespace DorodEngine::UI
