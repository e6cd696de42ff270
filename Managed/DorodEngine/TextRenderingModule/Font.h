// DorodEngine.Font: the managed face of the engine's font asset. Its static
// event textureRebuilt hears of every font whose dynamic texture the engine
// rebuilt (the engine calls InvokeTextureRebuilt_Internal by name); the
// event's field changes only by compare-and-exchange, so handlers added and
// removed on several threads are never lost. The handlers take the font
// (DorodAction`1 of Font: the class library has no System.Action`1).
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Font, Object_o, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_FIELD(Private, DorodAction1_o*, textureRebuilt),
    // A new unnamed engine font bound to this wrapper.
    CTOR(Public, ()),
    STATIC_METHOD(Public | SpecialName, void, add_textureRebuilt, (DorodAction1_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_textureRebuilt, (DorodAction1_o* value)),
    // The handlers with font, when there are any; then NullReferenceException
    // for a null font.
    STATIC_METHOD(Private, void, InvokeTextureRebuilt_Internal, (Font_o* font)),
    STATIC_METHOD(Private, void, Internal_CreateFont, (Font_o* self, vo::Vo2ZozString* name)),
    // The font's material (the engine's Material wrapper), or null.
    METHOD(Public | SpecialName, Object_o*, get_material, ()),
    METHOD(Public, bool, HasCharacter, (char16_t c)),
    METHOD(Public | SpecialName, bool, get_dynamic, ()),
    METHOD(Public | SpecialName, int32_t, get_fontSize, ()));

// new Font().
Font_o* NewFont();
} // namespace DorodEngine
