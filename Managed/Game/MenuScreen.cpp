/*
 * Draws the button and handles its click in one OnGUI call, counting and logging each press.
 */
#include "Managed/Game/MenuScreen.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/IMGUIModule/GUI.h"

namespace SpaceShooter
{
void MenuScreen_o::OnGUI()
{
    using namespace DorodEngine;
    if (GUI_o::Button(m_PlayRect, VO_LITERAL("Play")))
    {
        ++m_Presses;
        Debug::Log(VO_LITERAL("Play pressed"), this);
    }
}
} // namespace SpaceShooter
