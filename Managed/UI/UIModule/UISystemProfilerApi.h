// DorodEngine.UISystemProfilerApi: the UI's profiler samples and markers,
// forwarded to the canvas module (which records nothing in this player).
// SampleType names a sample's kind; the canvas update pass uses Layout (0).
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
struct UISystemProfilerApi_o;
VO_MANAGED_ENUM(UISystemProfilerApi_SampleType, int32_t, kUIModuleAssembly, "", vo::kClassNestedPublic,
    NESTED(UISystemProfilerApi_o, "SampleType"), VALUE(Layout, 0), VALUE(Render, 1));

VO_MANAGED_CLASS(UISystemProfilerApi, vo::Object_o, kUIModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_EXTERN(Public, void, BeginSample, (UISystemProfilerApi_SampleType_v),
                  "DorodEngine.UISystemProfilerApi::BeginSample(DorodEngine.UISystemProfilerApi/SampleType)"),
    STATIC_EXTERN(Public, void, EndSample, (UISystemProfilerApi_SampleType_v),
                  "DorodEngine.UISystemProfilerApi::EndSample(DorodEngine.UISystemProfilerApi/SampleType)"),
    STATIC_EXTERN(Public, void, AddMarker, (vo::Vo2ZozString*, Object_o*),
                  "DorodEngine.UISystemProfilerApi::AddMarker(System.String,DorodEngine.Object)"));
} // namespace DorodEngine
