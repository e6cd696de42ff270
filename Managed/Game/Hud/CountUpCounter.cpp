/*
 * Shows the base counter's value moved part of the way to the stage's total, and reports a change
 * while the shown value differs from that. Both overrides rest on CountUp, which depends on its
 * arguments alone.
 */
#include "Managed/Game/Hud/CountUpCounter.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>
#include <limits>

namespace SpaceShooter
{
int32_t CountUpCounter_o::GetDisplayValue()
{
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    StageState_o* state = vo::NullCheck(vo::NullCheck(director->get_LevelController())->get_StageState());
    return CountUp(StageCounter_o::GetDisplayValue(), state->GetValue(2), rate);
}

int32_t CountUpCounter_o::GetChanging()
{
    return get_ShownValue() != GetDisplayValue() ? 1 : 0;
}

int32_t CountUpCounter_o::CountUp(int32_t value, int32_t total, float countRate)
{
    // Taken in 64 bits, since a large total less a negative value can exceed an int.
    const int64_t d = static_cast<int64_t>(total) - value;
    if (d <= 0)
        return value;
    const float gap = static_cast<float>(d);
    // At rate 0.9 a gap of 100 gives 0.729 x 100 + 0.5 = 73.4, so 73 is added; a gap of 1 gives
    // 1.4, so the total is reached.
    const float step = std::pow(countRate, std::log10(gap) + 1.0f) * gap + 0.5f;
    // A rate above 1 from scene data overshoots; the sum stays an int.
    const double shown = static_cast<double>(value) + std::trunc(static_cast<double>(step));
    // The negated test also sends NaN to the maximum, before the cast.
    if (!(shown < 2147483647.0))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(shown);
}
} // namespace SpaceShooter
