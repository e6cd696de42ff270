/*
 * Writes the stage record's number into a text component and rewrites it when the record raises
 * its changed event. OnEnable shows the number first and then subscribes; OnDisable removes an
 * equal handler. Enabling requires the director, the level controller and the record to exist,
 * while disabling accepts that they are gone.
 */
#include "Managed/Game/Menus/StageNumberLabel.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
StageRecord_o* StageNumberLabelRecord()
{
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    return vo::NullCheck(director->get_LevelController())->get_Stage();
}

StageChanged_o* StageNumberLabelHandler(StageNumberLabel_o* label)
{
    return StageChanged_o::New(label, vo::ClassGetMethod(StageNumberLabel_o::vo_Class(), "OnStageChanged", 1));
}
} // namespace

void StageNumberLabel_o::Awake()
{
    // Awake runs before OnEnable, so the text is found before the first Show needs it.
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void StageNumberLabel_o::OnEnable()
{
    StageRecord_o* record = vo::NullCheck(StageNumberLabelRecord());
    Show(record);
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&record->changed), StageNumberLabelHandler(this));
}

void StageNumberLabel_o::OnDisable()
{
    // On the way out (a scene unloading, the application quitting) the
    // director or its level controller may be gone already.
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    LevelController_o* controller = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
    // Here a missing controller gives a null record instead of the null check's exception, since
    // there is then nothing to unsubscribe from.
    StageRecord_o* record = DorodEngine::Object_o::op_Implicit(controller) ? controller->get_Stage() : nullptr;
    if (record != nullptr)
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&record->changed), StageNumberLabelHandler(this));
}

void StageNumberLabel_o::OnStageChanged(StageRecord_o* record)
{
    Show(record);
}

void StageNumberLabel_o::Show(StageRecord_o* record)
{
    vo::NullCheck(label)->set_text(vo::Format("{0}", vo::NullCheck(record)->number));
}
} // namespace SpaceShooter
