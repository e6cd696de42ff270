/*
 * Awake makes one flash for the object, Update advances it and Flash triggers it; before Awake
 * both do nothing, and Flash logs nothing.
 */
#include "Managed/Game/SampleHitFlash.h"

#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void SampleHitFlash_o::Awake()
{
    m_Flash = vo::New<HitFlash_o>(get_gameObject());
}

void SampleHitFlash_o::Update()
{
    if (m_Flash != nullptr)
        m_Flash->Update();
}

void SampleHitFlash_o::Flash()
{
    if (m_Flash == nullptr)
        return;
    m_Flash->Flash();
    GameLog_o::Log(vo::Concat("HitFlash: ", get_name(), " flashes"));
}
} // namespace SpaceShooter
