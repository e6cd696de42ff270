#include "Managed/Game/Menus/UiRoot.h"

namespace SpaceShooter
{
vo::Vo2ZozString* UiRoot_o::GetStageLabel(int32_t kind)
{
    vo::Vo2ZozString* label = kind == 0 ? openLabel : kind == 48 ? savedLabel : kind == 42 ? progressLabel : nullptr;
    return label != nullptr ? label : VO_LITERAL("");
}
} // namespace SpaceShooter
