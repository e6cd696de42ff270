/*
 * Has the engine create the native clip behind a script-made object.
 */
#include "Managed/DorodEngine/AnimationModule/AnimationClip.h"

namespace DorodEngine
{
void AnimationClip_o::Constructor()
{
    Internal_CreateAnimationClip(this);
}
} // namespace DorodEngine
