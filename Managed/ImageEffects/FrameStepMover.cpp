/*
 * Places an object from the engine's frame count alone. Start stores the position that Update then
 * offsets afresh each frame, so rounding errors do not add up.
 */
#include "Managed/ImageEffects/FrameStepMover.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* FrameStepMover_Attributes()
{
    return MakeEffectAttributes("Image Effects/Other/Frame Step Mover", false, false);
}
} // namespace

void FrameStepMover_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &FrameStepMover_Attributes);
}

int32_t FrameStepIndex(int32_t frame, int32_t period)
{
    // Returning first also keeps a zero period away from the remainder below.
    if (period < 1)
        return 0;
    const int32_t index = frame % period;
    // The remainder takes the sign of the frame: -1 % 4 is -1, and adding 4 gives 3.
    return index < 0 ? index + period : index;
}

void FrameStepMover_o::Start()
{
    cachedTransform = GetComponent<DorodEngine::Transform_o>();
    origin = cachedTransform->position();
}

void FrameStepMover_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(cachedTransform))
        return;
    const float n = static_cast<float>(FrameStepIndex(DorodEngine::Time_o::get_frameCount(), period));
    cachedTransform->set_position({origin.x + step.x * n, origin.y + step.y * n, origin.z + step.z * n});
}
} // namespace ImageEffects
