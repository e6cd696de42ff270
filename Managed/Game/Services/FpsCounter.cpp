/*
 * Averages the frame rate over half-second intervals and draws it as a label. Tick feeds each
 * frame into static sums, Show turns an interval's average into text, and Draw only paints the
 * latest text, so it can run several times a frame without affecting the count.
 */
#include "Managed/Game/Services/FpsCounter.h"

#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void FpsCounter_o::Tick()
{
    TickWith(DorodEngine::Time_o::get_deltaTime(), DorodEngine::Time_o::get_timeScale());
}

void FpsCounter_o::TickWith(float deltaTime, float timeScale)
{
    vo_Statics* s = vo_GetStatics();
    // A paused frame (no time passed) has no rate: time scale / 0 would
    // put NaN or infinity into the average.
    if (!(deltaTime > 0.0f))
        return;
    s->timeLeft -= deltaTime;
    // Dividing the time scale by the scaled delta gives the real rate: at scale 0.5, a delta of
    // 0.01 means 50 frames a second.
    s->accumulated += timeScale / deltaTime;
    s->frames += 1;
    if (s->timeLeft <= 0.0f)
    {
        Show(s->accumulated / static_cast<float>(s->frames));
        s->timeLeft = 0.5f;
        s->accumulated = 0.0f;
        s->frames = 0;
    }
}

void FpsCounter_o::Show(float rate)
{
    vo_Statics* s = vo_GetStatics();
    const int32_t value = vo::ConvertToInt32(rate * 100.0f + 0.5f);
    // An unchanged value returns before Format, so no new string is made.
    if (value == s->hundredths)
        return;
    s->hundredths = value;
    s->label = vo::Format("{0} FPS", static_cast<float>(value) / 100.0f);
}

int32_t FpsCounter_o::GetValue()
{
    return vo_GetStatics()->hundredths;
}

vo::Vo2ZozString* FpsCounter_o::GetLabel()
{
    return vo_GetStatics()->label;
}

void FpsCounter_o::Draw()
{
    vo_Statics* s = vo_GetStatics();
    if (!s->areaReady)
    {
        s->areaReady = true;
        // Worked out at the first draw and kept: a width of 1280 puts the left edge at 1210.
        s->area = DorodEngine::Rect_v{static_cast<float>(DorodEngine::Screen_o::get_width()) - 70.0f, 2.0f, 70.0f, 20.0f};
    }
    DorodEngine::GUI_o::set_depth(0);
    DorodEngine::GUI_o::Label(s->area, s->label);
}

void FpsCounter_o::ResetForTests()
{
    vo_Statics* s = vo_GetStatics();
    s->timeLeft = 0.5f;
    s->accumulated = 0.0f;
    s->frames = 0;
    s->hundredths = 0;
    s->label = VO_LITERAL("");
    s->areaReady = false;
}
} // namespace SpaceShooter
