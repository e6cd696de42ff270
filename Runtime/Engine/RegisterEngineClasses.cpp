/*
 * Expands the class list into one registration call per class, after the non-object types, behind
 * a flag that lets the work run once.
 */
#include "Runtime/Engine/RegisterEngineClasses.h"

#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool s_Registered = false;
}

void RegisterEngineClasses()
{
    if (s_Registered)
    {
        LogString("RegisterEngineClasses was called twice; the engine classes are already registered.", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    // Set before the registrations, so a nested call is refused too.
    s_Registered = true;

    RegisterNonObjectTypes();
#define DOROD_CALL_REGISTER_CLASS(NAME) RegisterClass_##NAME();
    DOROD_ENGINE_CLASS_LIST(DOROD_CALL_REGISTER_CLASS)
#undef DOROD_CALL_REGISTER_CLASS
}
