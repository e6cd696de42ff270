/*
 * Builds the objects a coroutine yields: each function allocates an instance of its class, then
 * runs the constructor on it before handing it out. Nothing here counts time.
 */
#include "Managed/DorodEngine/YieldInstruction.h"

namespace DorodEngine
{
void WaitForSeconds_o::Constructor(float seconds)
{
    // Stored as given, with no range check.
    m_Seconds = seconds;
}

WaitForSeconds_o* NewWaitForSeconds(float seconds)
{
    auto* self = static_cast<WaitForSeconds_o*>(vo::ObjectNewChecked(WaitForSeconds_o::vo_Class()));
    vo::ConstructorThunk<&WaitForSeconds_o::Constructor>::Call(self, seconds);
    return self;
}

WaitForFixedUpdate_o* NewWaitForFixedUpdate()
{
    auto* self = static_cast<WaitForFixedUpdate_o*>(vo::ObjectNewChecked(WaitForFixedUpdate_o::vo_Class()));
    // This class adds no fields, so the default constructor is enough and the object's class is
    // its whole message.
    WaitForFixedUpdate_o::vo_ConstructDefault(self);
    return self;
}

WaitForEndOfFrame_o* NewWaitForEndOfFrame()
{
    auto* self = static_cast<WaitForEndOfFrame_o*>(vo::ObjectNewChecked(WaitForEndOfFrame_o::vo_Class()));
    WaitForEndOfFrame_o::vo_ConstructDefault(self);
    return self;
}
} // namespace DorodEngine
