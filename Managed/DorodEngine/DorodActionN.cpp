/*
 * Maps an argument count to the matching generic callback class at run time; counts 0 and 1 give
 * null as well.
 */
#include "Managed/DorodEngine/DorodActionN.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
vo::ClassInfo* DorodActionDefinition(int count)
{
    switch (count)
    {
        case 2: return DorodAction2_o::vo_Class();
        case 3: return DorodAction3_o::vo_Class();
        case 4: return DorodAction4_o::vo_Class();
        default: return nullptr;
    }
}
} // namespace DorodEngine
