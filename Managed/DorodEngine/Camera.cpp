#include "Managed/DorodEngine/Camera.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void Camera__ctor(Camera_o* self)
{
    Behaviour__ctor(self);
}

#define DORODENGINE_CAMERA_METHODS(METHOD) METHOD(.ctor, Camera__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Camera_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Camera", Behaviour_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_CAMERA_METHODS, nullptr)
} // namespace DorodEngine
