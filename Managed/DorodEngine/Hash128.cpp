/*
 * Keeps a 128-bit value as four words, compares and hashes them directly, and leaves the text form
 * to an engine native.
 */
#include "Managed/DorodEngine/Hash128.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Vo2ZozString* Hash128_v::Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)
{
    typedef vo::Vo2ZozString* (*Native)(uint32_t, uint32_t, uint32_t, uint32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Hash128::Internal_Hash128ToString(System.UInt32,System.UInt32,"
                                    "System.UInt32,System.UInt32)")(d0, d1, d2, d3);
}

vo::Vo2ZozString* Hash128_v::ToString()
{
    return Internal_Hash128ToString(m_u32_0, m_u32_1, m_u32_2, m_u32_3);
}

void Hash128_v::Constructor(uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3)
{
    m_u32_0 = u32_0;
    m_u32_1 = u32_1;
    m_u32_2 = u32_2;
    m_u32_3 = u32_3;
}

bool Hash128_v::op_Equality(Hash128_v hash1, Hash128_v hash2)
{
    return hash1.m_u32_0 == hash2.m_u32_0 && hash1.m_u32_1 == hash2.m_u32_1 && hash1.m_u32_2 == hash2.m_u32_2 &&
           hash1.m_u32_3 == hash2.m_u32_3;
}

bool Hash128_v::Equals(vo::Vo2ZozObject* obj)
{
    // The exact class test must come before the unboxing, since the static_cast checks nothing;
    // null ends here too.
    if (obj == nullptr || obj->klass != vo_Class())
        return false;
    return op_Equality(*this, *static_cast<Hash128_v*>(vo::Unbox(obj)));
}

int32_t Hash128_v::GetHashCode()
{
    // XOR ignores order: words 1, 2, 3, 4 and 4, 3, 2, 1 both give 4, so equal hashes do not prove
    // equal values.
    return static_cast<int32_t>(m_u32_0 ^ m_u32_1 ^ m_u32_2 ^ m_u32_3);
}
} // namespace DorodEngine
