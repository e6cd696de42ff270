/*
 * Defines the metadata of the animation module's managed types and registers them as one assembly,
 * answering the image in which they can be found by name. The headers above declare the types that
 * the definitions below refer to, so a new managed type needs both its header and a VO_DEFINE_TYPE
 * line here.
 */
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"

#include "Managed/DorodEngine/AnimationModule/AnimationClip.h"
#include "Managed/DorodEngine/AnimationModule/AnimationEvent.h"
#include "Managed/DorodEngine/AnimationModule/AnimationPlayables.h"
#include "Managed/DorodEngine/AnimationModule/AnimationValueTypes.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorClipInfo.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/AnimationModule/BehaviourClasses.h"
#include "Managed/DorodEngine/AnimationModule/Motion.h"
#include "Managed/DorodEngine/AnimationModule/StateMachineBehaviour.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterAnimationModuleClasses()
{
    // Uses the same constant that the module's class declarations name as their assembly, which is
    // what ties them to this call.
    return vo::RegisterAssemblyClasses(kAnimationModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::AnimationEvent_o);
// The suffix follows the declaring macro: _o for classes, _v for structs.
VO_DEFINE_TYPE(DorodEngine::SharedBetweenAnimatorsAttribute_o);
VO_DEFINE_TYPE(DorodEngine::AnimatorControllerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationClipPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationMixerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationLayerMixerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationOffsetPlayable_v);
VO_DEFINE_TYPE(DorodEngine::Motion_o);
VO_DEFINE_TYPE(DorodEngine::AnimationClip_o);
VO_DEFINE_TYPE(DorodEngine::AnimatorClipInfo_v);
VO_DEFINE_TYPE(DorodEngine::AnimatorStateInfo_v);
VO_DEFINE_TYPE(DorodEngine::Animator_o);
VO_DEFINE_TYPE(DorodEngine::StateMachineBehaviour_o);
VO_DEFINE_TYPE(DorodEngine::AnimationPlayableOutput_v);
VO_DEFINE_TYPE(DorodEngine::AnimatorTransitionInfo_v);
VO_DEFINE_TYPE(DorodEngine::HumanBone_v);
VO_DEFINE_TYPE(DorodEngine::SkeletonBone_v);
