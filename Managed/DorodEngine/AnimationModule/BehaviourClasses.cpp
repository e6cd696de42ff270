/*
 * Returns the controller playable's stored handle unchecked; the attribute's constructor does
 * nothing.
 */
#include "Managed/DorodEngine/AnimationModule/BehaviourClasses.h"

namespace DorodEngine
{
void SharedBetweenAnimatorsAttribute_o::Constructor()
{
}

PlayableHandle_v AnimatorControllerPlayable_v::GetHandle()
{
    return m_Handle;
}
} // namespace DorodEngine
