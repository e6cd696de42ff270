/*
 * Plain reads of the stored state; the loop flag is a number, and nonzero means true.
 */
#include "Managed/DorodEngine/AnimatorStateInfo.h"

namespace DorodEngine
{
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
