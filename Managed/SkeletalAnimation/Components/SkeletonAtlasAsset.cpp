/*
 * Reads an atlas text into an atlas that the asset keeps, and builds quad meshes from its regions.
 * GetAtlas checks the text and the materials first, then returns the kept atlas or reads a new one
 * with a loader that is given this asset, and logs and returns null on failure. GenerateMesh uses
 * only the kept atlas, so it finds no region until GetAtlas has succeeded. Clear drops the atlas,
 * and the next GetAtlas reads the text again.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/SkeletalAnimation/Components/AtlasMaterialLoader.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"

namespace SkeletalAnimation
{
using DorodEngine::Debug_o;
using DorodEngine::Object_o;

void SkeletonAtlasAsset_o::Clear()
{
    parsedAtlas = nullptr;
}

Atlas_o* SkeletonAtlasAsset_o::GetAtlas()
{
    // This check and the next come before the kept atlas is returned, so an asset that loses its
    // text or materials also loses an atlas it had read.
    if (!Object_o::op_Implicit(atlasText))
    {
        Debug_o::LogError(vo::Concat(kAtlasFileMissing, get_name()), this);
        parsedAtlas = nullptr;
        return nullptr;
    }
    if (atlasMaterials == nullptr || atlasMaterials->maxLength == 0)
    {
        Debug_o::LogError(vo::Concat(kAtlasMaterialsMissing, get_name()), this);
        parsedAtlas = nullptr;
        return nullptr;
    }
    if (parsedAtlas != nullptr)
        return parsedAtlas;
    try
    {
        vo::StringReader_o* reader = vo::New<vo::StringReader_o>(atlasText->get_text());
        Atlas_o* read = vo::New<Atlas_o>(reader, vo::StringNew(""), reinterpret_cast<TextureLoader_o*>(vo::New<AtlasMaterialLoader_o>(this)));
        read->FlipV();
        // Stored only once it is read and flipped, so an exception on the way leaves nothing kept
        // and a later call tries again.
        parsedAtlas = read;
        return parsedAtlas;
    }
    catch (const vo::ManagedException& failure)
    {
        Debug_o::LogError(ReadFailureText(kAtlasReadFailed, get_name(), failure.GetException()), this);
        return nullptr;
    }
}

DorodEngine::Mesh_o* SkeletonAtlasAsset_o::GenerateMesh(vo::Vo2ZozString* name, DorodEngine::Mesh_o* mesh,
                                                        DorodEngine::Material_o** material, float scale)
{
    using DorodEngine::Color_v;
    using DorodEngine::Vector2_v;
    using DorodEngine::Vector3_v;
    *material = nullptr;
    AtlasRegion_o* region = parsedAtlas != nullptr ? parsedAtlas->FindRegion(name) : nullptr;
    if (region == nullptr)
        return nullptr;
    if (mesh == nullptr)
    {
        // Only a new mesh gets the region's name. One passed in keeps its own and has its contents
        // replaced.
        mesh = vo::New<DorodEngine::Mesh_o>();
        mesh->set_name(name);
    }
    // Divided as floats, so an odd width keeps its half: 5 gives 2.5.
    const float halfWidth = static_cast<float>(region->width) / 2.0f;
    const float halfHeight = static_cast<float>(region->height) / 2.0f;
    auto* vertices = vo::Array<Vector3_v>::New(4);
    vertices->Data()[0] = Vector3_v{-halfWidth * scale, -halfHeight * scale, 0.0f};
    vertices->Data()[1] = Vector3_v{-halfWidth * scale, halfHeight * scale, 0.0f};
    vertices->Data()[2] = Vector3_v{halfWidth * scale, halfHeight * scale, 0.0f};
    vertices->Data()[3] = Vector3_v{halfWidth * scale, -halfHeight * scale, 0.0f};
    const float s1 = region->u, t1 = region->v, s2 = region->u2, t2 = region->v2;
    // A rotated region lies turned on the page, so each vertex takes the corner that its neighbour
    // has in an unrotated one: vertex 0 gets s2, t2, which is otherwise vertex 3's.
    const bool r = region->rotate;
    auto* uvs = vo::Array<Vector2_v>::New(4);
    uvs->Data()[0] = Vector2_v{r ? s2 : s1, t2};
    uvs->Data()[1] = Vector2_v{s1, r ? t2 : t1};
    uvs->Data()[2] = Vector2_v{r ? s1 : s2, t1};
    uvs->Data()[3] = Vector2_v{s2, r ? t1 : t2};
    auto* colors = vo::Array<Color_v>::New(4);
    for (int i = 0; i < 4; ++i)
        colors->Data()[i] = Color_v{1.0f, 1.0f, 1.0f, 1.0f};
    // Both triangles share the diagonal from vertex 0 to vertex 2 and run the same way round, so
    // they face the same side.
    static const int32_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
    auto* triangles = vo::Array<int32_t>::New(6);
    for (int i = 0; i < 6; ++i)
        triangles->Data()[i] = kQuadTriangles[i];
    // No indices first, so that the vertex count may change.
    mesh->set_triangles(vo::Array<int32_t>::New(0));
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_colors(colors);
    mesh->set_triangles(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    AtlasPage_o* page = region->page;
    *material = page != nullptr ? vo::As<DorodEngine::Material_o>(page->rendererObject) : nullptr;
    return mesh;
}

DorodEngine::Mesh_o* SkeletonAtlasAsset_o::GenerateMesh(vo::Vo2ZozString* name, DorodEngine::Material_o** material)
{
    // Looks the region up only; no caller builds a mesh this way.
    if (parsedAtlas != nullptr)
        parsedAtlas->FindRegion(name);
    *material = nullptr;
    return nullptr;
}

} // namespace SkeletalAnimation
