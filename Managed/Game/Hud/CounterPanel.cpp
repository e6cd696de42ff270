#include "Managed/Game/Hud/CounterPanel.h"

namespace SpaceShooter
{
int32_t CounterPanel_o::get_Value()
{
    return value;
}

void CounterPanel_o::SetValue(int32_t v)
{
    value = v;
    if (changed != nullptr)
        changed->Invoke(v);
}
} // namespace SpaceShooter
