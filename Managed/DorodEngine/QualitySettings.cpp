#include "Managed/DorodEngine/QualitySettings.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void QualitySettings_set_vSyncCount(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::set_vSyncCount(System.Int32)")(value);
}

int32_t QualitySettings_get_antiAliasing()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::get_antiAliasing()")();
}

int32_t QualitySettings_get_activeColorSpace()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::get_activeColorSpace()")();
}

#define DORODENGINE_QUALITYSETTINGS_METHODS(METHOD)                                      \
    METHOD(set_vSyncCount, QualitySettings_set_vSyncCount,                               \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)               \
    METHOD(get_antiAliasing, QualitySettings_get_antiAliasing,                           \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)               \
    METHOD(get_activeColorSpace, QualitySettings_get_activeColorSpace,                   \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(QualitySettings_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "QualitySettings",
                vo::ObjectParent, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                DORODENGINE_QUALITYSETTINGS_METHODS, nullptr)
} // namespace DorodEngine
