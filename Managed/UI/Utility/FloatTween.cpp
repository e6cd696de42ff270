/*
 * Blends a start value towards a target value and raises each result through an event object that
 * is made when the first listener is added. Until then ValidTarget answers false and TweenValue
 * does nothing, so the callback has to be added before the tween is copied to a runner. Copies
 * made after that share the one event object.
 */
#include "Managed/UI/Utility/FloatTween.h"

#include "Managed/DorodEngine/Mathf.h"

namespace DorodEngine::UI
{
float FloatTween_v::get_startValue() { return m_StartValue; }
void FloatTween_v::set_startValue(float value) { m_StartValue = value; }
float FloatTween_v::get_targetValue() { return m_TargetValue; }
void FloatTween_v::set_targetValue(float value) { m_TargetValue = value; }
float FloatTween_v::get_duration() { return m_Duration; }
void FloatTween_v::set_duration(float value) { m_Duration = value; }
bool FloatTween_v::get_ignoreTimeScale() { return m_IgnoreTimeScale; }
void FloatTween_v::set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

void FloatTween_v::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    // With start 2 and target 10, a percentage of 0.25 gives 4; 1.5 is clamped to 1 and gives 10.
    float value = Mathf::Lerp(m_StartValue, m_TargetValue, floatPercentage);
    DorodEvent1_Invoke(m_Target, &value);
}

void FloatTween_v::AddOnChangedCallback(DorodAction1_o* callback)
{
    if (m_Target == nullptr)
    {
        auto* target = static_cast<FloatTween_FloatTweenCallback_o*>(
            vo::ObjectNewChecked(FloatTween_FloatTweenCallback_o::vo_Class()));
        vo::ConstructorThunk<&FloatTween_FloatTweenCallback_o::Constructor>::Call(target);
        m_Target = target;
    }
    m_Target->AddListener(callback);
}

bool FloatTween_v::ValidTarget()
{
    return m_Target != nullptr;
}

void FloatTween_FloatTweenCallback_o::Constructor()
{
}
} // namespace DorodEngine::UI
