#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"

#include "Managed/DorodEngine/AnimationModule/AnimationEvent.h"
#include "Managed/DorodEngine/AnimationModule/AnimationPlayables.h"
#include "Managed/DorodEngine/AnimationModule/BehaviourClasses.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterAnimationModuleClasses()
{
    return vo::RegisterAssemblyClasses(kAnimationModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::AnimationEvent_o);
VO_DEFINE_TYPE(DorodEngine::SharedBetweenAnimatorsAttribute_o);
VO_DEFINE_TYPE(DorodEngine::AnimatorControllerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationClipPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationMixerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationLayerMixerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AnimationOffsetPlayable_v);
