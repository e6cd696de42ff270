// DorodEngine.Hash128: four 32-bit words, and their text form of 32
// lower-case hexadecimal digits.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_HASH128_FIELDS(FIELD, STATIC) \
    FIELD(uint32_t, m_u32_0, vo::kFieldPrivate)   \
    FIELD(uint32_t, m_u32_1, vo::kFieldPrivate)   \
    FIELD(uint32_t, m_u32_2, vo::kFieldPrivate)   \
    FIELD(uint32_t, m_u32_3, vo::kFieldPrivate)
struct Hash128_v
{
    VO_FIELDS(DORODENGINE_HASH128_FIELDS)
    VO_CLASS();
};

vo::Vo2ZozString* Hash128_Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3);
vo::Vo2ZozString* Hash128_ToString(Hash128_v* self);
void Hash128__ctor(Hash128_v* self, uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3);
// False unless obj is a boxed Hash128 with the same four words.
bool Hash128_Equals(Hash128_v* self, vo::Vo2ZozObject* obj);
bool Hash128_op_Equality(Hash128_v hash1, Hash128_v hash2);
// The XOR of the four words.
int32_t Hash128_GetHashCode(Hash128_v* self);
} // namespace DorodEngine
