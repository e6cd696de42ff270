/*
 * Alternates between a waiting and a sliding state that share one stamp with two meanings: while
 * waiting it is the time the wait ends, while sliding the time the slide began. Start and
 * UpdateSlide therefore set it ahead of the clock before calling EnterWait, and EnterSlide
 * overwrites it with the present.
 */
#include "Managed/Game/Levels/RepeatingSlide.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
namespace
{
StateAction_o* RepeatingSlideAction(RepeatingSlide_o* self, const char* name)
{
    return StateAction_o::New(self, vo::ClassGetMethod(RepeatingSlide_o::vo_Class(), name, 0));
}
} // namespace

void RepeatingSlide_o::Start()
{
    stamp = DorodEngine::Time_o::get_time() + startDelay;
    EnterWait();
}

void RepeatingSlide_o::EnterWait()
{
    machine.SetState(nullptr, RepeatingSlideAction(this, "UpdateWait"));
}

void RepeatingSlide_o::Update()
{
    machine.Update();
}

void RepeatingSlide_o::UpdateWait()
{
    if (DorodEngine::Time_o::get_time() >= stamp)
        machine.SetState(RepeatingSlideAction(this, "EnterSlide"), RepeatingSlideAction(this, "UpdateSlide"));
}

void RepeatingSlide_o::EnterSlide()
{
    stamp = DorodEngine::Time_o::get_time();
}

void RepeatingSlide_o::UpdateSlide()
{
    const float now = DorodEngine::Time_o::get_time();
    // Without a positive duration the slide is over at once (0 / 0 would
    // put the object at NaN).
    const float t = slideDuration > 0.0f ? (now - stamp) / slideDuration : 1.0f;
    // With from at 0, to at 10 and a 2 s duration, 0.5 s gives t = 0.25 and a position of 2.5.
    get_transform()->set_localPosition(from + (to - from) * t);
    if (t >= 1.0f)
    {
        stamp = now + restDelay;
        EnterWait();
    }
}
} // namespace SpaceShooter
