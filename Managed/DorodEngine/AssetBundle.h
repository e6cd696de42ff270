// DorodEngine.AssetBundle: a loaded asset bundle.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

#include <cstdint>

namespace DorodEngine
{
// new AssetBundle(): the engine-object constructor. LoadFromMemory loads a
// bundle from the bytes of binary (a byte[]), checked against crc (0: no
// check), and waits for it; null for a null array or a failed load (the load
// logs why). mainAsset: the bundle's main asset, or null.
VO_MANAGED_CLASS(AssetBundle, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    STATIC_METHOD(Public, AssetBundle_o*, LoadFromMemory, (vo::Vo2ZozArray * binary)),
    STATIC_METHOD(Public, AssetBundle_o*, LoadFromMemory, (vo::Vo2ZozArray * binary, uint32_t crc)),
    METHOD(Public | SpecialName, Object_o*, get_mainAsset, ()));
} // namespace DorodEngine
