#include "Runtime/Graphics/SubstanceSystem.h"

namespace
{
SubstanceSystem* g_SubstanceSystem = nullptr;
} // namespace

SubstanceSystem* GetSubstanceSystem()
{
    return g_SubstanceSystem;
}

void SetSubstanceSystem(SubstanceSystem* system)
{
    g_SubstanceSystem = system;
}
