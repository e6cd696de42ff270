/*
 * Answers questions about one copied state. A name is hashed once through the animator's native,
 * so it is comparable with the hashes the engine stored.
 */
#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"

#include "Managed/DorodEngine/AnimationModule/Animator.h"

namespace DorodEngine
{
bool AnimatorStateInfo_v::IsName(vo::Vo2ZozString* name)
{
    const int32_t hash = Animator_o::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

int32_t AnimatorStateInfo_v::get_fullPathHash()
{
    return m_FullPath;
}

float AnimatorStateInfo_v::get_normalizedTime()
{
    return m_NormalizedTime;
}

bool AnimatorStateInfo_v::get_loop()
{
    return m_Loop != 0;
}
} // namespace DorodEngine
