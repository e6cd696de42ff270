// DorodEngine.U2D.SpriteAtlas and SpriteAtlasManager: the managed face of the
// engine's sprite atlases. The engine raises the static event
// atlasRequested (through RequestAtlas) with a tag and a callback that
// registers an atlas; scripts answer by loading the atlas and calling it.
// The event's delegate types are the shared DorodAction`2 (tag, callback)
// and DorodAction`1 (the atlas).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodActionN.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(SpriteAtlas, Object_o, kCoreModuleAssembly, "DorodEngine.U2D", vo::kClassPublic);

VO_MANAGED_CLASS(SpriteAtlasManager, vo::Object_o, kCoreModuleAssembly, "DorodEngine.U2D",
                 vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract,
    NO_CTOR(),
    STATIC_FIELD(Private, DorodAction2_o*, atlasRequested),
    STATIC_FIELD(Private, DorodAction1_o*, s_RegisterDelegate),
    STATIC_METHOD(Public | SpecialName, void, add_atlasRequested, (DorodAction2_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_atlasRequested, (DorodAction2_o* value)),
    // Called by the engine: false without a listener; otherwise every listener
    // gets the tag and the registering callback, and the answer is true.
    // Listeners' exceptions reach the caller.
    STATIC_METHOD(Private, bool, RequestAtlas, (vo::Vo2ZozString* tag)),
    // The internal call "DorodEngine.U2D.SpriteAtlasManager::Register".
    STATIC_METHOD(Private, void, Register, (SpriteAtlas_o* spriteAtlas)));
} // namespace DorodEngine
