// The atlas manager's entry points that sprites call. The sprite atlas
// manager (and its atlas class) fills them when it starts; until then every
// entry is null, no atlas is ever found, and sprites keep their own texture
// mapping. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>
#include <utility>

class Sprite;
class SpriteRenderData;

struct SpriteAtlasHooks
{
    // SpriteAtlasManager::FindAtlasForSprite: the atlas that holds one of
    // the sprite's tags, or 0; the manager may instead remember the sprite
    // as waiting for one (and call Sprite::SetSpriteAtlas later).
    InstanceID (*findAtlasForSprite)(Sprite& sprite) = nullptr;
    // Whether id names a loaded atlas.
    bool (*isAtlasLoaded)(InstanceID atlas) = nullptr;
    // SpriteAtlas::FindSpriteRenderData: the atlas's entry for the key, or
    // null; the entry stays the atlas's.
    const SpriteRenderData* (*findSpriteRenderData)(InstanceID atlas, const std::pair<GUID, int64_t>& key) = nullptr;
};

// Installs the entry points (copied; null clears them all).
void SetSpriteAtlasHooks(const SpriteAtlasHooks* hooks);
