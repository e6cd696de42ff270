/*
 * Exposes two device properties to managed code by forwarding each getter to an engine internal
 * call, looked up by its full managed name. No value is stored here, so each read asks the engine
 * again.
 */
#include "Managed/DorodEngine/Device.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Vo2ZozString* Device_get_systemVersion()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.iOS.Device::get_systemVersion()")();
}

int32_t Device_get_generation()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.iOS.Device::get_generation()")();
}

// SpecialName marks these methods as property accessors, the usual metadata for get_ methods.
#define DEVICE_METHODS(METHOD) \
    METHOD(get_systemVersion, Device_get_systemVersion, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_generation, Device_get_generation, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Device_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.iOS", "Device", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DEVICE_METHODS, nullptr)
} // namespace DorodEngine
