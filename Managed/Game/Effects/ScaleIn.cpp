#include "Managed/Game/Effects/ScaleIn.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
void ScaleIn_o::Start()
{
    startTime = DorodEngine::Time_o::get_time();
}

void ScaleIn_o::Update()
{
    const float elapsed = DorodEngine::Time_o::get_time() - startTime;
    if (elapsed < delay)
        return;
    float t = elapsed - delay;
    if (duration > 0.0f)
        t = t / duration;
    // A missing curve is a set-up fault: the call raises, as the engine's
    // script messages report it.
    const float s = vo::NullCheck(curve)->Evaluate(t);
    get_CachedTransform()->set_localScale(DorodEngine::Vector3_v{s, s, s});
}

DorodEngine::Transform_o* ScaleIn_o::get_CachedTransform()
{
    if (!DorodEngine::Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}
} // namespace SpaceShooter
