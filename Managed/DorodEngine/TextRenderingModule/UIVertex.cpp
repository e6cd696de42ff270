#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"

namespace DorodEngine
{
namespace
{
// static UIVertex(): the defaults above.
void UIVertex__cctor()
{
    auto* statics = static_cast<UIVertex_Statics*>(UIVertex_v::vo_Class()->staticFields);
    statics->s_DefaultColor = MakeColor32(255, 255, 255, 255);
    statics->s_DefaultTangent = Vector4_v{1.0f, 0.0f, 0.0f, -1.0f};
    UIVertex_v& vert = statics->simpleVert;
    vert.position = Vector3_v{0.0f, 0.0f, 0.0f};
    vert.normal = Vector3_v{0.0f, 0.0f, -1.0f};
    vert.tangent = statics->s_DefaultTangent;
    vert.color = statics->s_DefaultColor;
    vert.uv0 = vert.uv1 = vert.uv2 = vert.uv3 = Vector2_v{0.0f, 0.0f};
}

void UIVertex_Hook(vo::ClassInfo* klass)
{
    klass->cctor = &UIVertex__cctor;
}
} // namespace

UIVertex_Statics* UIVertex_GetStatics()
{
    return VO_STATICS_OF(UIVertex_v, UIVertex_Statics);
}

VO_DEFINE_CLASS(UIVertex_v, UIVertex_Statics, kTextRenderingModuleAssembly, "DorodEngine", "UIVertex",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_UIVERTEX_FIELDS, VO_NO_METHODS,
                &UIVertex_Hook)
} // namespace DorodEngine
