// DorodEngine.U2D.SpriteAtlas and SpriteAtlasManager: the managed face of the
// engine's sprite atlases. The engine raises the static event
// atlasRequested (through RequestAtlas) with a tag and a callback that
// registers an atlas; scripts answer by loading the atlas and calling it.
// The event's delegate types are the shared DorodAction`2 (tag, callback)
// and DorodAction`1 (the atlas).
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodActionN.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct SpriteAtlas_o : Object_o
{
    VO_CLASS();
};

#define DORODENGINE_SPRITEATLASMANAGER_FIELDS(FIELD, STATIC)          \
    STATIC(DorodAction2_o*, atlasRequested, vo::kFieldPrivate)         \
    STATIC(DorodAction1_o*, s_RegisterDelegate, vo::kFieldPrivate)
struct SpriteAtlasManager_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct SpriteAtlasManager_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_SPRITEATLASMANAGER_FIELDS)
};

void SpriteAtlasManager_add_atlasRequested(DorodAction2_o* value);
void SpriteAtlasManager_remove_atlasRequested(DorodAction2_o* value);
// Called by the engine: false without a listener; otherwise every listener
// gets the tag and the registering callback, and the answer is true.
// Listeners' exceptions reach the caller.
bool SpriteAtlasManager_RequestAtlas(vo::Vo2ZozString* tag);
// The internal call "DorodEngine.U2D.SpriteAtlasManager::Register".
void SpriteAtlasManager_Register(SpriteAtlas_o* spriteAtlas);
} // namespace DorodEngine
