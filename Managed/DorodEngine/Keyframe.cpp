#include "Managed/DorodEngine/Keyframe.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void Keyframe__ctor(Keyframe_v* self, float time, float value)
{
    self->m_Time = time;
    self->m_Value = value;
    self->m_InTangent = 0.0f;
    self->m_OutTangent = 0.0f;
}

float Keyframe_get_time(Keyframe_v* self)
{
    return self->m_Time;
}

float Keyframe_get_value(Keyframe_v* self)
{
    return self->m_Value;
}

#define KEYFRAME_METHODS(METHOD)                                                          \
    METHOD(.ctor, Keyframe__ctor, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(get_time, Keyframe_get_time, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(get_value, Keyframe_get_value, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Keyframe_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Keyframe", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_KEYFRAME_FIELDS, KEYFRAME_METHODS, nullptr)
} // namespace DorodEngine
