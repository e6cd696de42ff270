/*
 * Keeps one state per axis in a table that the queries and the per-frame refresh share.
 * GetAxisDown adds axes and records presses, GetAxisUp only reads, and Refresh moves the listed
 * axes on. A release is therefore seen only for an axis that GetAxisDown found pushed before.
 */
#include "Managed/Game/Services/InputAxes.h"

#include "Managed/DorodEngine/Input.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
constexpr int32_t kAxisIdle = 0;
constexpr int32_t kAxisReleased = 1;
constexpr int32_t kAxisHeld = 2;
constexpr int32_t kAxisPressed = 3;
} // namespace

void InputAxes_o::Constructor()
{
    axisStates = AxisStateTable::New();
}

bool InputAxes_o::GetAxisDown(vo::Vo2ZozString* axisName)
{
    AxisStateTable* table = vo::NullCheck(axisStates);
    int32_t state = kAxisIdle;
    // A missing axis and an idle one both go on to the raw read. While the state is released, a
    // new push answers false until Refresh has made the axis idle.
    if (table->TryGetValue(axisName, &state) && state != kAxisIdle)
        return state == kAxisPressed;
    if (DorodEngine::Input_o::GetAxisRaw(axisName) == 0.0f)
        return false;
    table->Set(axisName, kAxisPressed);
    return true;
}

bool InputAxes_o::GetAxisUp(vo::Vo2ZozString* axisName)
{
    int32_t state = kAxisIdle;
    return vo::NullCheck(axisStates)->TryGetValue(axisName, &state) && state == kAxisReleased;
}

void InputAxes_o::Refresh()
{
    AxisStateTable* table = vo::NullCheck(axisStates);
    vo::List<vo::Vo2ZozString*>* names = vo::List<vo::Vo2ZozString*>::New();
    for (auto it = table->Begin(); it.MoveNext();)
        names->Add(it.Key());
    for (int32_t i = 0; i < names->Count(); ++i)
    {
        vo::Vo2ZozString* name = names->At(i);
        // Each name takes at most one step per call, so a release stays visible to GetAxisUp until
        // the next Refresh.
        switch (table->Get(name))
        {
        case kAxisPressed:
            table->Set(name, DorodEngine::Input_o::GetAxisRaw(name) == 0.0f ? kAxisReleased : kAxisHeld);
            break;
        case kAxisHeld:
            if (DorodEngine::Input_o::GetAxisRaw(name) == 0.0f)
                table->Set(name, kAxisReleased);
            break;
        case kAxisReleased:
            table->Set(name, kAxisIdle);
            break;
        default:
            break;
        }
    }
}

void InputAxes_o::Update()
{
    Refresh();
}

void InputAxes_o::OnApplicationQuit()
{
    Singleton<InputAxes_o>::OnEndOfLife(this);
}
} // namespace SpaceShooter
