// DorodEngine.AssetBundle: a loaded asset bundle.
#pragma once

#include "Managed/DorodEngine/Object.h"

#include <cstdint>

namespace DorodEngine
{
struct AssetBundle_o : Object_o
{
    VO_CLASS();
};

// new AssetBundle(): the engine-object constructor.
void AssetBundle__ctor(AssetBundle_o* self);
// Loads a bundle from the bytes of binary (a byte[]), checked against crc
// (0: no check), and waits for it; null for a null array or a failed load
// (the load logs why).
AssetBundle_o* AssetBundle_LoadFromMemory(vo::Vo2ZozArray* binary, uint32_t crc);
AssetBundle_o* AssetBundle_LoadFromMemoryUnchecked(vo::Vo2ZozArray* binary);
// The bundle's main asset, or null.
Object_o* AssetBundle_get_mainAsset(AssetBundle_o* self);
} // namespace DorodEngine
