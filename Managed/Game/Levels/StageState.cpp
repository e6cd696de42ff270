#include "Managed/Game/Levels/StageState.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void StageState_o::AddScore(int32_t points, int32_t player, DorodEngine::Vector3_v position)
{
    const int32_t credited = points * scoreMultiplier;
    if (player >= 0 && player < 2)
        playerScores->At(static_cast<uintptr_t>(player)) += credited;
    totalScore += credited;
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (director->get_SceneRefs() != nullptr)
        director->ShowNumberAt(credited, position.x, position.y, position.z);
}
} // namespace SpaceShooter
