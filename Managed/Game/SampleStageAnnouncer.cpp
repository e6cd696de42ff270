/*
 * Turns the level controller's wave and clear events into stage announcements. Start subscribes
 * and remembers the controller; each handler builds a name and passes it to Announce, which writes
 * it into the controller's shared description and then raises stageAnnounced. OnDestroy
 * unsubscribes from the same controller.
 */
#include "Managed/Game/SampleStageAnnouncer.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/StageDescription.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// Lets one pair of event calls serve both handler types. The argument must be the address of a
// field holding a delegate pointer, as nothing here checks it.
vo::Vo2ZozDelegate** AnnouncerSlot(void* field)
{
    return reinterpret_cast<vo::Vo2ZozDelegate**>(field);
}

LevelHandler_o* AnnouncerWaveHandler(SampleStageAnnouncer_o* announcer)
{
    // The method is looked up by its name and argument count, so renaming OnWaveStarted or
    // changing its parameters means changing this too.
    return LevelHandler_o::New(announcer, vo::ClassGetMethod(SampleStageAnnouncer_o::vo_Class(), "OnWaveStarted", 1));
}

LevelControllerHandler_o* AnnouncerClearHandler(SampleStageAnnouncer_o* announcer)
{
    return LevelControllerHandler_o::New(
        announcer, vo::ClassGetMethod(SampleStageAnnouncer_o::vo_Class(), "OnLevelCompleted", 1));
}
} // namespace

void SampleStageAnnouncer_o::Start()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    LevelController_o* levels = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
    if (!DorodEngine::Object_o::op_Implicit(levels))
        return;
    m_Levels = levels;
    vo::EventAdd(AnnouncerSlot(&levels->waveStarted), AnnouncerWaveHandler(this));
    vo::EventAdd(AnnouncerSlot(&levels->levelCompleted), AnnouncerClearHandler(this));
}

void SampleStageAnnouncer_o::OnDestroy()
{
    // Also false when Start found no controller and subscribed to nothing.
    if (!DorodEngine::Object_o::op_Implicit(m_Levels))
        return;
    // The handlers are built anew rather than kept, so removal relies on delegates matching by
    // target and method.
    vo::EventRemove(AnnouncerSlot(&m_Levels->waveStarted), AnnouncerWaveHandler(this));
    vo::EventRemove(AnnouncerSlot(&m_Levels->levelCompleted), AnnouncerClearHandler(this));
    m_Levels = nullptr;
}

void SampleStageAnnouncer_o::OnWaveStarted(Level_o* level)
{
    if (m_Levels == nullptr || level == nullptr)
        return;
    // The index counts from 0: index 0 with nextWaveIndex 2 is announced as "1-2".
    const int32_t number = m_Levels->get_LevelIndex() + 1;
    StageRecord_o* record = m_Levels->get_Stage();
    if (record != nullptr && record->number != number)
        record->SetNumber(number);
    Announce(0, vo::Format("{0}-{1}", number, level->nextWaveIndex), false);
}

void SampleStageAnnouncer_o::OnLevelCompleted(LevelController_o* levels)
{
    if (levels == nullptr)
        return;
    Announce(1, vo::Format("{0}", levels->get_LevelIndex() + 1), true);
}

void SampleStageAnnouncer_o::Announce(int32_t kind, vo::Vo2ZozString* name, bool wrapped)
{
    StageDescription_o* info = m_Levels->stageDescription;
    // Made once and then reused, so each announcement overwrites the one before.
    if (info == nullptr)
        m_Levels->stageDescription = info = vo::New<StageDescription_o>();
    info->textId = 0;
    info->name = name;
    info->wrapped = wrapped;
    // Listeners receive just the kind, so the description has to be filled in before this call.
    if (m_Levels->stageAnnounced != nullptr)
        m_Levels->stageAnnounced->Invoke(kind);
}
} // namespace SpaceShooter
