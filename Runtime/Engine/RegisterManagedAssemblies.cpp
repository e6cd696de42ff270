/*
 * Expands the assembly list into one call per entry, pairing each file name with its registration.
 */
#include "Runtime/Engine/RegisterManagedAssemblies.h"

#include "Runtime/Engine/ManagedAssemblyList.h"
#include "Runtime/Mono/MonoManager.h"

void RegisterManagedAssemblies()
{
#define DOROD_ENTER_MANAGED_ASSEMBLY(FILE_NAME, REGISTRATION) RegisterCompiledScriptingAssembly(FILE_NAME, REGISTRATION);
    DOROD_MANAGED_ASSEMBLY_LIST(DOROD_ENTER_MANAGED_ASSEMBLY)
#undef DOROD_ENTER_MANAGED_ASSEMBLY
}
