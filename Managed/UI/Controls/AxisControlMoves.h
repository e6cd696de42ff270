// What the slider and the scroll bar share for moves: along its axis a move
// changes the control's value by one step (the other way when the control
// is reversed) unless a neighbour lies that way; any other move, and every
// move while the control is inactive or not interactable, is the
// selectable's navigation.
#pragma once

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Utility/EngineObjectNull.h"

namespace DorodEngine::UI
{
template <class Control>
void AxisControlOnMove(Control* control, AxisEventData_o* eventData, bool horizontal)
{
    if (!UIBehaviour_IsActive(control) || !Selectable_IsInteractable(control))
    {
        control->Selectable_o::OnMove(eventData);
        return;
    }
    const bool reversed = control->get_reverseValue();
    const float step = control->get_stepSize();
    const float value = control->get_value();
    // +1: the value grows that way, -1: it shrinks, 0: not this axis.
    int sign = 0;
    bool free = false;
    switch (vo::NullCheck(eventData)->moveDir())
    {
    case MoveDirection::Left:
        sign = horizontal ? (reversed ? 1 : -1) : 0;
        free = sign != 0 && IsNull(Selectable_FindSelectableOnLeft(control));
        break;
    case MoveDirection::Right:
        sign = horizontal ? (reversed ? -1 : 1) : 0;
        free = sign != 0 && IsNull(Selectable_FindSelectableOnRight(control));
        break;
    case MoveDirection::Up:
        sign = !horizontal ? (reversed ? -1 : 1) : 0;
        free = sign != 0 && IsNull(Selectable_FindSelectableOnUp(control));
        break;
    case MoveDirection::Down:
        sign = !horizontal ? (reversed ? 1 : -1) : 0;
        free = sign != 0 && IsNull(Selectable_FindSelectableOnDown(control));
        break;
    default:
        return;
    }
    if (free)
        control->Set(sign > 0 ? value + step : value - step);
    else
        control->Selectable_o::OnMove(eventData);
}

// Automatic navigation finds no neighbour along the control's own axis.
inline bool AxisControlHidesNeighbour(Selectable_o* control, bool alongAxis)
{
    return control->navigation().mode() == Navigation_Mode::Automatic && alongAxis;
}
} // namespace DorodEngine::UI
