/*
 * Expands the module list into one direct registration call per module, in list order.
 */
#include "Runtime/Engine/RegisterAllInternalCalls.h"

void RegisterAllInternalCalls()
{
#define DOROD_CALL_REGISTER_INTERNAL_CALLS(NAME) RegisterInternalCalls_##NAME();
    DOROD_INTERNAL_CALL_MODULE_LIST(DOROD_CALL_REGISTER_INTERNAL_CALLS)
#undef DOROD_CALL_REGISTER_INTERNAL_CALLS
}
