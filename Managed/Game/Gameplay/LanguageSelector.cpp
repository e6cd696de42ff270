#include "Managed/Game/Gameplay/LanguageSelector.h"

namespace SpaceShooter
{
void LanguageSelector_o::AfterLoad() {}

void LanguageSelector_o::Merge(LanguageSelector_o*) {}
} // namespace SpaceShooter
