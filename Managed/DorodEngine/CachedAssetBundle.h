// DorodEngine.CachedAssetBundle: names one cached version of an asset bundle.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// As a value type, a copy carries the hash and the reference to the name, not a new string. It
// declares no setters, so a different name or hash means constructing the value again.
VO_MANAGED_STRUCT(CachedAssetBundle, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Vo2ZozString*, m_Name),
    FIELD(Private, Hash128_v, m_Hash),
    CTOR(Public, (vo::Vo2ZozString * name, Hash128_v hash)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_name, ()),
    METHOD(Public | SpecialName, Hash128_v, get_hash, ()));
} // namespace DorodEngine
