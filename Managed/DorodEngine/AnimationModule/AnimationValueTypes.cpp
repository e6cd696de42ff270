/*
 * Gives out the animation output's stored handle without checking it.
 */
#include "Managed/DorodEngine/AnimationModule/AnimationValueTypes.h"

namespace DorodEngine
{
PlayableOutputHandle_v AnimationPlayableOutput_v::GetHandle()
{
    return m_Handle;
}
} // namespace DorodEngine
