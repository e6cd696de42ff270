// DorodEngine.Hash128: four 32-bit words, and their text form of 32
// lower-case hexadecimal digits.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Hash128, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, uint32_t, m_u32_0),
    FIELD(Private, uint32_t, m_u32_1),
    FIELD(Private, uint32_t, m_u32_2),
    FIELD(Private, uint32_t, m_u32_3),
    CTOR(Public, (uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3)),
    // False unless obj is a boxed Hash128 with the same four words.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* obj)),
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Hash128_v hash1, Hash128_v hash2)),
    // The XOR of the four words.
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    STATIC_METHOD(Private, vo::Vo2ZozString*, Internal_Hash128ToString,
                  (uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine
