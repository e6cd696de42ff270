#include "Managed/DorodEngine/CSSLayoutNative.h"

#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <cstring>

namespace DorodEngine
{
namespace CSSLayout
{
namespace
{
void CSSMeasureMode_Hook(vo::ClassInfo* klass)
{
    vo::SetEnumUnderlyingType(klass, vo::corlib::Int32());
}

void MeasureFunction__ctor(MeasureFunction_o* self, vo::Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}
} // namespace

CSSSize_v MeasureFunction_Invoke(MeasureFunction_o* self, intptr_t node, float width, CSSMeasureMode_v widthMode,
                                 float height, CSSMeasureMode_v heightMode)
{
    void* args[5] = {&node, &width, &widthMode, &height, &heightMode};
    vo::Vo2ZozObject* boxed = vo::DelegateInvoke(vo::NullCheck(self), args);
    CSSSize_v size{};
    if (boxed != nullptr)
        std::memcpy(&size, reinterpret_cast<const char*>(boxed) + sizeof(vo::Vo2ZozObject), sizeof(size));
    return size;
}

vo::Vo2ZozObject* MeasureFunction_BeginInvoke(MeasureFunction_o* self, intptr_t node, float width,
                                              CSSMeasureMode_v widthMode, float height, CSSMeasureMode_v heightMode,
                                              vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object)
{
    vo::Vo2ZozObject* boxed[5] = {
        vo::Box(vo::corlib::IntPtr(), &node),
        vo::Box(vo::corlib::Single(), &width),
        vo::Box(CSSMeasureMode_v::vo_Class(), &widthMode),
        vo::Box(vo::corlib::Single(), &height),
        vo::Box(CSSMeasureMode_v::vo_Class(), &heightMode),
    };
    return vo::DelegateBeginInvoke(self, boxed, 5, callback, object);
}

CSSSize_v MeasureFunction_EndInvoke(MeasureFunction_o* self, vo::Vo2ZozObject* result)
{
    vo::Vo2ZozObject* boxed = vo::DelegateEndInvoke(self, static_cast<vo::AsyncResult_o*>(result));
    CSSSize_v size{};
    if (boxed != nullptr)
        std::memcpy(&size, reinterpret_cast<const char*>(boxed) + sizeof(vo::Vo2ZozObject), sizeof(size));
    return size;
}

MeasureFunction_o* Native_o::GetDelegate(intptr_t node)
{
    vo::WeakReference_o* reference = nullptr;
    if (!vo_GetStatics()->s_MeasureFunctions->TryGetValue(node, &reference) || reference == nullptr)
        return nullptr;
    vo::Vo2ZozObject* target = vo::WeakReference_get_Target(reference);
    if (target == nullptr || !vo::ClassIsSubclassOf(target->klass, MeasureFunction_o::vo_Class(), false))
        return nullptr;
    return static_cast<MeasureFunction_o*>(target);
}

void Native_o::CSSNodeSetMeasureFunc(intptr_t node, MeasureFunction_o* measureFunc)
{
    if (measureFunc == nullptr)
        CSSNodeResetMeasureFunc(node);
    else
        vo_GetStatics()->s_MeasureFunctions->Set(node, vo::WeakReferenceNew(measureFunc));
}

void Native_o::CSSNodeResetMeasureFunc(intptr_t node)
{
    vo_GetStatics()->s_MeasureFunctions->Remove(node);
}

void Native_o::CSSNodeMeasureInvoke(intptr_t node, float width, CSSMeasureMode_v widthMode, float height,
                                    CSSMeasureMode_v heightMode, intptr_t returnValueAddress)
{
    MeasureFunction_o* measure = GetDelegate(node);
    if (measure == nullptr)
        return;
    const CSSSize_v size = MeasureFunction_Invoke(measure, node, width, widthMode, height, heightMode);
    auto* out = reinterpret_cast<float*>(returnValueAddress);
    out[0] = size.width;
    out[1] = size.height;
}

VO_DEFINE_CLASS(CSSMeasureMode_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.CSSLayout", "CSSMeasureMode",
                vo::EnumParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_ENUM32_FIELDS, VO_NO_METHODS,
                &CSSMeasureMode_Hook)

#define MEASUREFUNCTION_METHODS(METHOD)                                                        \
    METHOD(.ctor, MeasureFunction__ctor, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(Invoke, MeasureFunction_Invoke, vo::kMethodPublic | vo::kMethodVirtual)             \
    METHOD(BeginInvoke, MeasureFunction_BeginInvoke, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(EndInvoke, MeasureFunction_EndInvoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(MeasureFunction_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.CSSLayout", "MeasureFunction",
                vo::corlib::MulticastDelegateBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                MEASUREFUNCTION_METHODS, nullptr)
#undef MEASUREFUNCTION_METHODS
} // namespace CSSLayout
} // namespace DorodEngine
