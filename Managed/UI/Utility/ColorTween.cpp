/*
 * Blends two colours by a given fraction and sends the result to an event created on demand.
 * Duration and time-scale choice are only stored here; TweenValue doesn't read them.
 */
#include "Managed/UI/Utility/ColorTween.h"

namespace DorodEngine::UI
{
Color_v ColorTween_v::get_startColor() { return m_StartColor; }
void ColorTween_v::set_startColor(Color_v value) { m_StartColor = value; }
Color_v ColorTween_v::get_targetColor() { return m_TargetColor; }
void ColorTween_v::set_targetColor(Color_v value) { m_TargetColor = value; }
ColorTween_ColorTweenMode ColorTween_v::get_tweenMode() { return m_TweenMode; }
void ColorTween_v::set_tweenMode(ColorTween_ColorTweenMode value) { m_TweenMode = value; }
float ColorTween_v::get_duration() { return m_Duration; }
void ColorTween_v::set_duration(float value) { m_Duration = value; }
bool ColorTween_v::get_ignoreTimeScale() { return m_IgnoreTimeScale; }
void ColorTween_v::set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

void ColorTween_v::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    Color_v color = Color_v::Lerp(m_StartColor, m_TargetColor, floatPercentage);
    // From (1, 0, 0, 1) to (0, 0, 1, 0) at 0.25 the blend is (0.75, 0, 0.25, 0.75); Alpha sends
    // (1, 0, 0, 0.75), RGB sends (0.75, 0, 0.25, 1).
    if (m_TweenMode == ColorTween_ColorTweenMode::Alpha)
    {
        color.r = m_StartColor.r;
        color.g = m_StartColor.g;
        color.b = m_StartColor.b;
    }
    else if (m_TweenMode == ColorTween_ColorTweenMode::RGB)
        color.a = m_StartColor.a;
    DorodEvent1_Invoke(m_Target, &color);
}

void ColorTween_v::AddOnChangedCallback(DorodAction1_o* callback)
{
    // Copies of the struct share an event that already exists; a copy taken before the first
    // callback has none, so add callbacks before copying.
    if (m_Target == nullptr)
    {
        auto* target = static_cast<ColorTween_ColorTweenCallback_o*>(
            vo::ObjectNewChecked(ColorTween_ColorTweenCallback_o::vo_Class()));
        vo::ConstructorThunk<&ColorTween_ColorTweenCallback_o::Constructor>::Call(target);
        m_Target = target;
    }
    m_Target->AddListener(callback);
}

bool ColorTween_v::ValidTarget()
{
    // Tells that the event exists, not that it still has listeners.
    return m_Target != nullptr;
}

void ColorTween_ColorTweenCallback_o::Constructor()
{
}
} // namespace DorodEngine::UI
