/*
 * Forwards each setting to the engine by its internal-call signature and keeps no copy here, so a
 * repeated read asks the engine again.
 */
#include "Managed/DorodEngine/QualitySettings.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void QualitySettings_o::set_vSyncCount(int32_t value)
{
    typedef void (*Native)(int32_t);
    // The typedef and the signature text describe the same function and must change together.
    VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::set_vSyncCount(System.Int32)")(value);
}

int32_t QualitySettings_o::get_antiAliasing()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::get_antiAliasing()")();
}

int32_t QualitySettings_o::get_activeColorSpace()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::get_activeColorSpace()")();
}
} // namespace DorodEngine
