/*
 * Keeps a music kind and a list of bank names with one entry per load, logging each change; no
 * bank data is touched here.
 */
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void GameAudio_o::PlayMusic(int32_t kind)
{
    // Kinds outside 1 to 3 become 0, so 4 is stored and logged as 0.
    music = kind >= 1 && kind <= 3 ? kind : 0;
    GameLog_o::Log(vo::Format("GameAudio: music {0}", music));
}

void GameAudio_o::LoadBank(vo::Vo2ZozString* bank)
{
    bankLoads->Add(bank);
    GameLog_o::Log(vo::Format("GameAudio: bank {0} loaded ({1})", bank, GetBankLoads(bank)));
}

void GameAudio_o::UnloadBank(vo::Vo2ZozString* bank)
{
    if (!bankLoads->Remove(bank))
        return;
    GameLog_o::Log(vo::Format("GameAudio: bank {0} unloaded ({1})", bank, GetBankLoads(bank)));
}

// Counts matching entries: after loading A, A and B, A answers 2.
int32_t GameAudio_o::GetBankLoads(vo::Vo2ZozString* bank)
{
    int32_t n = 0;
    for (int32_t i = 0; i < bankLoads->Count(); ++i)
        if (vo::EqualityComparer<vo::Vo2ZozString*>::Equals(bankLoads->At(i), bank))
            ++n;
    return n;
}
} // namespace SpaceShooter
