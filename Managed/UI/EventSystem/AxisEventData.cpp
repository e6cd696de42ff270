/*
 * Stores a move's vector and its direction independently: neither setter updates the other, so the
 * caller has to set both for each move.
 */
#include "Managed/UI/EventSystem/AxisEventData.h"

namespace DorodEngine::UI
{
void AxisEventData_o::Constructor(EventSystem_o*) {}

Vector2_v AxisEventData_o::get_moveVector()
{
    return m_MoveVector;
}

void AxisEventData_o::set_moveVector(Vector2_v value)
{
    m_MoveVector = value;
}

MoveDirection AxisEventData_o::get_moveDir()
{
    return m_MoveDir;
}

void AxisEventData_o::set_moveDir(MoveDirection value)
{
    m_MoveDir = value;
}
} // namespace DorodEngine::UI
