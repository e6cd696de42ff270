/*
 * Both state queries pass straight through to engine natives chosen by signature text, keeping no
 * state here.
 */
#include "Managed/DorodEngine/Animator.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Animator_o::Constructor() {}

AnimatorStateInfo_v Animator_o::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    // The call goes through this pointer type, so it must match the native: the object first, then
    // the layer index.
    typedef AnimatorStateInfo_v (*Native)(vo::Vo2ZozObject*, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)")(this, layerIndex);
}

AnimatorStateInfo_v Animator_o::GetNextAnimatorStateInfo(int32_t layerIndex)
{
    typedef AnimatorStateInfo_v (*Native)(vo::Vo2ZozObject*, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Animator::GetNextAnimatorStateInfo(System.Int32)")(this, layerIndex);
}
} // namespace DorodEngine
