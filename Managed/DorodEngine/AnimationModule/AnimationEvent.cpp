/*
 * Gives events made by managed code empty strings instead of null ones.
 */
#include "Managed/DorodEngine/AnimationModule/AnimationEvent.h"

namespace DorodEngine
{
void AnimationEvent_o::Constructor()
{
    m_FunctionName = vo::StringNew("");
    m_StringParameter = vo::StringNew("");
}
} // namespace DorodEngine
