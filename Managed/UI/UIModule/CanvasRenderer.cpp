/*
 * Fits the managed canvas renderer methods to the signatures of the canvas module's natives.
 * Structs go in by address, struct results come back through a pointer parameter, and lists travel
 * as plain objects. The two splitting methods share one native for the channels, and the fuller
 * one adds a second call for the indices. Gathering vertices back is a single native call.
 */
#include "Managed/UI/UIModule/CanvasRenderer.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
// The vertex list, then the eight channel lists. Count and order have to agree with the nine
// System.Object entries in the native's name, an agreement the compiler cannot check.
typedef void (*SplitVertexNative)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*,
                                  vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*,
                                  vo::Vo2ZozObject*);
typedef void (*SplitIndicesNative)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
// The same nine lists with the index list added as the tenth.
typedef void (*CreateStreamNative)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*,
                                   vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*,
                                   vo::Vo2ZozObject*, vo::Vo2ZozObject*);

// Touches no index list, which is why AddUIVertexStream can be this call alone.
void SplitUIVertexStreamsInternal(UIVertexList* verts, Vector3List* positions, Color32List* colors,
                                  Vector2List* uv0S, Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S,
                                  Vector3List* normals, Vector4List* tangents)
{
    VO_INTERNAL_CALL(SplitVertexNative,
                     "DorodEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,"
                     "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
                     "System.Object)")(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
}
} // namespace

void CanvasRenderer_o::Constructor() {}

void CanvasRenderer_o::SetColor(Color_v color)
{
    // The native takes the colour by address. It points at this method's own copy, which lives
    // until the call has returned.
    typedef void (*Native)(vo::Vo2ZozObject*, const Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::INTERNAL_CALL_SetColor(DorodEngine.CanvasRenderer,"
                             "DorodEngine.Color&)")(this, &color);
}

Color_v CanvasRenderer_o::GetColor()
{
    // The last parameter is where the native writes the colour; InternalCallWithResult turns it
    // into the return value.
    typedef void (*Native)(vo::Vo2ZozObject*, void*);
    return InternalCallWithResult<Color_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::INTERNAL_CALL_GetColor(DorodEngine.CanvasRenderer,"
                                 "DorodEngine.Color&)"),
        this);
}

void CanvasRenderer_o::EnableRectClipping(Rect_v rect)
{
    typedef void (*Native)(vo::Vo2ZozObject*, const Rect_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping("
                             "DorodEngine.CanvasRenderer,DorodEngine.Rect&)")(this, &rect);
}

void CanvasRenderer_o::SetMaterialAndTexture(Material_o* material, Texture_o* texture)
{
    const int32_t count = materialCount();
    // Slot 0 has to exist before the material goes into it. A count of 0 becomes 1, while a count
    // of 3 stays 3.
    set_materialCount(count > 1 ? count : 1);
    // Writes slot 0 alone, so with three slots the materials in 1 and 2 stay as they were.
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer_o::SplitUIVertexStreams(UIVertexList* verts, Vector3List* positions, Color32List* colors,
                                            Vector2List* uv0S, Vector2List* uv1S, Vector2List* uv2S,
                                            Vector2List* uv3S, Vector3List* normals, Vector4List* tangents,
                                            Int32List* indices)
{
    // Channels first, then indices; both natives read verts and neither needs the other's result.
    // Three vertices give the indices 0, 1, 2, replacing what the index list held before.
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    VO_INTERNAL_CALL(SplitIndicesNative,
                     "DorodEngine.CanvasRenderer::SplitIndicesStreamsInternal(System.Object,System.Object)")(verts,
                                                                                                          indices);
}

void CanvasRenderer_o::CreateUIVertexStream(UIVertexList* verts, Vector3List* positions, Color32List* colors,
                                            Vector2List* uv0S, Vector2List* uv1S, Vector2List* uv2S,
                                            Vector2List* uv3S, Vector3List* normals, Vector4List* tangents,
                                            Int32List* indices)
{
    // Here verts is the output and the other lists are the input, the reverse of the split. The
    // indices 2, 0, 2 give three vertices, of which the first and the last are equal.
    VO_INTERNAL_CALL(CreateStreamNative,
                     "DorodEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,"
                     "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
                     "System.Object,System.Object)")(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals,
                                                     tangents, indices);
}

void CanvasRenderer_o::AddUIVertexStream(UIVertexList* verts, Vector3List* positions, Color32List* colors,
                                         Vector2List* uv0S, Vector2List* uv1S, Vector2List* uv2S,
                                         Vector2List* uv3S, Vector3List* normals, Vector4List* tangents)
{
    // The channel lists end up with the vertices of verts alone: splitting one vertex into lists
    // that held three leaves one entry.
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
}
} // namespace DorodEngine
