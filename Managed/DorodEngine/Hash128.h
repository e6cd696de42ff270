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
} // namespace DorodEngine
