/*
 * Routes a button's instance click to a static method that loads one fixed scene by name.
 */
#include "Managed/Game/Menus/SceneLoadButton.h"

#include "Managed/DorodEngine/SceneManager.h"

namespace SpaceShooter
{
void SceneLoadButton_o::LoadScene()
{
    DorodEngine::SceneManager_o::LoadScene(VO_LITERAL("Menu"), DorodEngine::LoadSceneMode_Single);
}

void SceneLoadButton_o::Click()
{
    LoadScene();
}
} // namespace SpaceShooter
