/*
 * Registers the UI module assembly with the scripting runtime and holds the definitions of its
 * class metadata. The registration hands over just the assembly name, the same constant that the
 * class declarations carry. The headers are included for the definitions below, which need the
 * declared types.
 */
#include "Managed/UI/UIModule/UIModule.h"

#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/UIModule/CanvasRenderer.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterUIModuleClasses()
{
    return vo::RegisterAssemblyClasses(kUIModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this assembly's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::RenderMode_v);
// The delegate is a class of its own and needs its own definition, although metadata nests it in
// Canvas.
VO_DEFINE_TYPE(DorodEngine::Canvas_WillRenderCanvases_o);
VO_DEFINE_TYPE(DorodEngine::Canvas_o);
VO_DEFINE_TYPE(DorodEngine::ICanvasRaycastFilter_o);
VO_DEFINE_TYPE(DorodEngine::CanvasGroup_o);
VO_DEFINE_TYPE(DorodEngine::CanvasRenderer_o);
VO_DEFINE_TYPE(DorodEngine::RectTransformUtility_o);
VO_DEFINE_TYPE(DorodEngine::UISystemProfilerApi_SampleType_v);
VO_DEFINE_TYPE(DorodEngine::UISystemProfilerApi_o);
