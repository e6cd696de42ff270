/*
 * Moves from a wait through a background load to activation, each state being an enter method and
 * a per-frame method. Start sets the first pair, Update drives the current one, and the per-frame
 * methods choose the next. The coroutine and the states share the operation field: LoadRoutine
 * fills it and LoadFrame polls it.
 */
#include "Managed/Game/Menus/SceneLoader.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
StateAction_o* LoaderAction(SceneLoader_o* self, const char* name)
{
    // Methods are looked up by name at run time with zero parameters, so renaming a state method
    // means changing its string too.
    return StateAction_o::New(self, vo::ClassGetMethod(SceneLoader_o::vo_Class(), name, 0));
}
} // namespace

void SceneLoader_o::Start()
{
    stateMachine.SetState(LoaderAction(this, "WaitEnter"), LoaderAction(this, "WaitFrame"));
}

void SceneLoader_o::Update()
{
    stateMachine.Update();
}

void SceneLoader_o::AllowActivation()
{
    vo::NullCheck(operation)->set_allowSceneActivation(true);
}

vo::Enumerator SceneLoader_o::LoadRoutine()
{
    operation = DorodEngine::SceneManager_o::LoadSceneAsync(sceneIndex, DorodEngine::LoadSceneMode_Single);
    vo::NullCheck(operation)->set_allowSceneActivation(false);
    co_yield operation;
}

void SceneLoader_o::WaitEnter()
{
    stateTime = DorodEngine::Time_o::get_time();
}

void SceneLoader_o::WaitFrame()
{
    if ((DorodEngine::Time_o::get_time() - stateTime) * 2.0f >= 1.0f)
        stateMachine.SetState(LoaderAction(this, "LoadEnter"), LoaderAction(this, "LoadFrame"));
}

void SceneLoader_o::LoadEnter()
{
    stateTime = DorodEngine::Time_o::get_time();
    StartCoroutine(LoadRoutine());
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->BeginLoading();
}

void SceneLoader_o::LoadFrame()
{
    // In single precision: 0.9f / 0.9 in double is just below 1.
    if (operation != nullptr && !operation->get_isDone() && operation->get_progress() / 0.9f >= 1.0f)
        stateMachine.SetState(LoaderAction(this, "ActivateEnter"), LoaderAction(this, "ActivateFrame"));
}

void SceneLoader_o::ActivateEnter()
{
    stateTime = DorodEngine::Time_o::get_time();
    HudController_o* hud = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(hud))
        hud->ShowOverlay(true);
}

void SceneLoader_o::ActivateFrame()
{
    if ((DorodEngine::Time_o::get_time() - stateTime) / 0.02f >= 1.0f)
    {
        // Cleared before activation is allowed, so this state does not ask for it a second time.
        stateMachine.Clear();
        AllowActivation();
    }
}
} // namespace SpaceShooter
