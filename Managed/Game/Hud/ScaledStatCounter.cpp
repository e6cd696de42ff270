#include "Managed/Game/Hud/ScaledStatCounter.h"

#include <cmath>

namespace SpaceShooter
{
int32_t ScaledStatCounter_o::Scale(int32_t v, float scaleBase)
{
    // log10 of 0 or a negative number has no use here: such a statistic
    // shows 0 (with a base below 1 the power law would give NaN for 0).
    if (v <= 0)
        return 0;
    const float value = static_cast<float>(v);
    const float scaled = std::pow(scaleBase, std::log10(value) + 1.0f) * value + 0.5f;
    return vo::ConvertToInt32(std::trunc(scaled));
}

int32_t ScaledStatCounter_o::ComputeValue()
{
    return Scale(GetStageValue(), base);
}

bool ScaledStatCounter_o::IsChanged()
{
    return get_ShownValue() != ComputeValue();
}

int32_t ScaledStatCounter_o::GetDisplayValue()
{
    return ComputeValue();
}

int32_t ScaledStatCounter_o::GetChanging()
{
    return IsChanged() ? 1 : 0;
}
} // namespace SpaceShooter
