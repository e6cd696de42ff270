/*
 * Draws textured quads in immediate mode, with corners computed here. Both quad helpers keep one
 * order: activate the destination, bind the source as main texture, push the matrices, load their
 * own, draw every pass, pop. The matrices are restored that way but the active target is not, so a
 * caller that needs its former target must set it again.
 */
#include "Managed/ImageEffects/EffectDrawing.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::GL_o;

constexpr int32_t kDrawingQuads = 7;

vo::Vo2ZozArray* EffectDrawing_Attributes()
{
    // Not an effect of the menu: only the camera and edit mode.
    return MakeEffectAttributes(nullptr, true);
}

// One quad per pass of material through the four corners, texture
// coordinates (0, 1), (1, 1), (1, 0), (0, 0) in that order.
void DrawingQuadPerPass(DorodEngine::Material_o* material, const float (&corners)[4][3])
{
    // Paired by index with corners, which have to run round the rectangle: a crosswise order would
    // fold the quad. The first two corners, at the lower y, get v = 1.
    static const float kDrawingCornerUV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (int32_t pass = 0; pass < vo::NullCheck(material)->get_passCount(); ++pass)
    {
        // The pass is bound before Begin, since it governs the vertices that follow. A material
        // without passes draws nothing.
        material->SetPass(pass);
        GL_o::Begin(kDrawingQuads);
        for (int i = 0; i < 4; ++i)
        {
            // A vertex takes the texture coordinate current when it is issued, so this comes
            // first.
            GL_o::TexCoord2(kDrawingCornerUV[i][0], kDrawingCornerUV[i][1]);
            GL_o::Vertex3(corners[i][0], corners[i][1], corners[i][2]);
        }
        GL_o::End();
    }
}
} // namespace

void EffectDrawing_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &EffectDrawing_Attributes);
}

void EffectDrawing_o::Start()
{
    DorodEngine::Debug_o::Log(
        VO_LITERAL("EffectDrawing only holds the image effects' drawing helpers; as a component it does nothing."));
}

void EffectDrawing_o::DrawScreenQuad(float x1, float x2, float y1, float y2, DorodEngine::Texture_o* source,
                                     DorodEngine::RenderTexture_o* destination, DorodEngine::Material_o* material)
{
    DorodEngine::RenderTexture_o::set_active(destination);
    vo::NullCheck(material)->set_mainTexture(source);
    GL_o::PushMatrix();
    GL_o::LoadOrtho();
    const float corners[4][3] = {{x1, y1, 0.1f}, {x2, y1, 0.1f}, {x2, y2, 0.1f}, {x1, y2, 0.1f}};
    DrawingQuadPerPass(material, corners);
    GL_o::PopMatrix();
}

void EffectDrawing_o::DrawCameraAlignedPlane(float distance, DorodEngine::Texture_o* source,
                                             DorodEngine::RenderTexture_o* destination,
                                             DorodEngine::Material_o* material, DorodEngine::Camera_o* camera)
{
    DorodEngine::RenderTexture_o::set_active(destination);
    vo::NullCheck(material)->set_mainTexture(source);
    GL_o::PushMatrix();
    GL_o::LoadIdentity();
    GL_o::LoadProjectionMatrix(vo::NullCheck(camera)->projectionMatrix());
    // Half the field of view, in radians, gives the half height at distance 1. For 90 degrees,
    // aspect 2 and distance 3: t = 1, x = 6, y = 3.
    const float t = std::tan(camera->fieldOfView() * 0.5f * 0.017453292f);
    const float a = camera->aspect();
    const float x = a * t * distance;
    const float y = t * distance;
    // The camera looks along negative z in view space, hence -distance.
    const float corners[4][3] = {{-x, -y, -distance}, {x, -y, -distance}, {x, y, -distance}, {-x, y, -distance}};
    DrawingQuadPerPass(material, corners);
    GL_o::PopMatrix();
}

void EffectDrawing_o::DrawBorderStrips(DorodEngine::RenderTexture_o* destination, DorodEngine::Material_o* material)
{
    DrawEdgeStripsInto(destination, material);
}
} // namespace ImageEffects
