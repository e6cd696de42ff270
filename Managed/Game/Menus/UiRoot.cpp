#include "Managed/Game/Menus/UiRoot.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
vo::Vo2ZozString* UiRoot_o::GetStageLabel(int32_t kind)
{
    vo::Vo2ZozString* label = kind == 0 ? openLabel : kind == 48 ? savedLabel : kind == 42 ? progressLabel : nullptr;
    return label != nullptr ? label : VO_LITERAL("");
}

vo::Vo2ZozString* UiRoot_o::GetText(int32_t id)
{
    if (texts == nullptr || id < 0 || static_cast<uintptr_t>(id) >= texts->maxLength || texts->Data()[id] == nullptr)
        return VO_LITERAL("");
    return texts->Data()[id];
}

void UiRoot_o::set_Language(vo::Vo2ZozString* value)
{
    language = value;
}

UiRoot_o* UiRoot_o::get_Current()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_UiRoot();
}
} // namespace SpaceShooter
