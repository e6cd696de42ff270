#include "Managed/DorodEngine/Mesh.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
bool Mesh_get_canAccess(Mesh_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::get_canAccess()")(self));
}

bool Mesh_HasChannel(Mesh_o* self, int32_t channel)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, int32_t);
    return FromInternalBool(
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::HasChannel(DorodEngine.Mesh/InternalShaderChannel)")(self, channel));
}

void Mesh_PrintErrorCantAccessChannel(Mesh_o* self, int32_t channel)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::PrintErrorCantAccessChannel(DorodEngine.Mesh/InternalShaderChannel)")(
        self, channel);
}

void Mesh_SetArrayForChannelImpl(Mesh_o* self, int32_t channel, int32_t format, int32_t dim, vo::Vo2ZozArray* values,
                                 int32_t arraySize)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, vo::Vo2ZozArray*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::SetArrayForChannelImpl(DorodEngine.Mesh/InternalShaderChannel,"
                             "DorodEngine.Mesh/InternalVertexChannelType,System.Int32,System.Array,System.Int32)")(
        self, channel, format, dim, values, arraySize);
}

vo::Vo2ZozArray* Mesh_GetAllocArrayFromChannelImpl(Mesh_o* self, int32_t channel, int32_t format, int32_t dim)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::GetAllocArrayFromChannelImpl(DorodEngine.Mesh/"
                                    "InternalShaderChannel,DorodEngine.Mesh/InternalVertexChannelType,System.Int32)")(
        self, channel, format, dim);
}

vo::Vo2ZozArray* Mesh_ExtractArrayFromList(vo::Vo2ZozObject* list)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::ExtractArrayFromList(System.Object)")(list);
}

int32_t Mesh_DefaultDimensionForChannel(int32_t channel)
{
    if (channel == MeshChannel_Vertex || channel == MeshChannel_Normal)
        return 3;
    if (channel >= MeshChannel_TexCoord0 && channel <= MeshChannel_TexCoord0 + 3)
        return 2;
    if (channel == MeshChannel_Tangent || channel == MeshChannel_Color)
        return 4;
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "DefaultDimensionForChannel called for bad channel"));
}

int32_t Mesh_GetUVChannel(int32_t uvIndex)
{
    if (uvIndex < 0 || uvIndex > 3)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "GetUVChannel called for bad uvIndex"));
    return MeshChannel_TexCoord0 + uvIndex;
}

int32_t Mesh_SafeLength(vo::Vo2ZozArray* values)
{
    return values != nullptr ? static_cast<int32_t>(vo::ArrayLength(values)) : 0;
}

void Mesh_SetSizedArrayForChannel(Mesh_o* self, int32_t channel, int32_t format, int32_t dim,
                                  vo::Vo2ZozArray* values, int32_t valuesCount)
{
    if (Mesh_get_canAccess(self))
        Mesh_SetArrayForChannelImpl(self, channel, format, dim, values, valuesCount);
    else
        Mesh_PrintErrorCantAccessChannel(self, channel);
}

void Mesh_LogInvalidUVIndex()
{
    Debug_o::LogError(VO_LITERAL("The uv index is invalid (must be in [0..3])"));
}

vo::Array<Vector3_v>* Mesh_get_vertices(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector3_v>(self, MeshChannel_Vertex);
}
void Mesh_set_vertices(Mesh_o* self, vo::Array<Vector3_v>* value)
{
    Mesh_SetArrayForChannel<Vector3_v>(self, MeshChannel_Vertex, value);
}
vo::Array<Vector3_v>* Mesh_get_normals(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector3_v>(self, MeshChannel_Normal);
}
void Mesh_set_normals(Mesh_o* self, vo::Array<Vector3_v>* value)
{
    Mesh_SetArrayForChannel<Vector3_v>(self, MeshChannel_Normal, value);
}
vo::Array<Vector4_v>* Mesh_get_tangents(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector4_v>(self, MeshChannel_Tangent);
}
void Mesh_set_tangents(Mesh_o* self, vo::Array<Vector4_v>* value)
{
    Mesh_SetArrayForChannel<Vector4_v>(self, MeshChannel_Tangent, value);
}
vo::Array<Color_v>* Mesh_get_colors(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Color_v>(self, MeshChannel_Color);
}
void Mesh_set_colors(Mesh_o* self, vo::Array<Color_v>* value)
{
    Mesh_SetArrayForChannel<Color_v>(self, MeshChannel_Color, value);
}
vo::Array<Color32_v>* Mesh_get_colors32(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Color32_v>(self, MeshChannel_Color, MeshChannelFormat_Color, 1);
}
void Mesh_set_colors32(Mesh_o* self, vo::Array<Color32_v>* value)
{
    Mesh_SetArrayForChannel<Color32_v>(self, MeshChannel_Color, MeshChannelFormat_Color, 1, value);
}
vo::Array<Vector2_v>* Mesh_get_uv(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(self, MeshChannel_TexCoord0);
}
void Mesh_set_uv(Mesh_o* self, vo::Array<Vector2_v>* value)
{
    Mesh_SetArrayForChannel<Vector2_v>(self, MeshChannel_TexCoord0, value);
}
vo::Array<Vector2_v>* Mesh_GetUVs(Mesh_o* self, int32_t uvIndex)
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(self, Mesh_GetUVChannel(uvIndex));
}
void Mesh_SetUVs(Mesh_o* self, int32_t channel, vo::List<Vector2_v>* uvs)
{
    Mesh_SetUvsImpl<Vector2_v>(self, channel, 2, uvs);
}

void Mesh__ctor(Mesh_o* self)
{
    Object__ctor(self);
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)")(self);
}

Mesh_o* NewMesh()
{
    auto* mesh = static_cast<Mesh_o*>(vo::ObjectNewChecked(Mesh_o::vo_Class()));
    Mesh__ctor(mesh);
    return mesh;
}

int32_t Mesh_get_vertexCount(Mesh_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::get_vertexCount()")(self);
}
int32_t Mesh_get_subMeshCount(Mesh_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::get_subMeshCount()")(self);
}
void Mesh_set_subMeshCount(Mesh_o* self, int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::set_subMeshCount(System.Int32)")(self, value);
}

vo::Array<Vector2_v>* Mesh_get_uv2(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(self, MeshChannel_TexCoord0 + 1);
}
void Mesh_set_uv2(Mesh_o* self, vo::Array<Vector2_v>* value)
{
    Mesh_SetArrayForChannel<Vector2_v>(self, MeshChannel_TexCoord0 + 1, value);
}
vo::Array<Vector2_v>* Mesh_get_uv3(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(self, MeshChannel_TexCoord0 + 2);
}
vo::Array<Vector2_v>* Mesh_get_uv4(Mesh_o* self)
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(self, MeshChannel_TexCoord0 + 3);
}
void Mesh_SetVertices(Mesh_o* self, vo::List<Vector3_v>* inVertices)
{
    Mesh_SetListForChannel<Vector3_v>(self, MeshChannel_Vertex, inVertices);
}
void Mesh_SetNormals(Mesh_o* self, vo::List<Vector3_v>* inNormals)
{
    Mesh_SetListForChannel<Vector3_v>(self, MeshChannel_Normal, inNormals);
}
void Mesh_SetTangents(Mesh_o* self, vo::List<Vector4_v>* inTangents)
{
    Mesh_SetListForChannel<Vector4_v>(self, MeshChannel_Tangent, inTangents);
}
void Mesh_SetColors(Mesh_o* self, vo::List<Color32_v>* inColors)
{
    Mesh_SetListForChannel<Color32_v>(self, MeshChannel_Color, MeshChannelFormat_Color, 1, inColors);
}

namespace
{
void MeshLogNotReadable(Mesh_o* self, const char* what)
{
    Debug_o::LogError(vo::Concat("Not allowed to access ", what, " on mesh '", Object_get_name(self),
                              "' (isReadable is false; Read/Write must be enabled in import settings)"));
}

vo::Array<int32_t>* MeshGetTrianglesImpl(Mesh_o* self, int32_t submesh)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t);
    return static_cast<vo::Array<int32_t>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::GetTrianglesImpl(System.Int32)")(self, submesh));
}

void MeshSetTrianglesImpl(Mesh_o* self, int32_t submesh, vo::Vo2ZozArray* triangles, int32_t count,
                          bool calculateBounds)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozArray*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,"
                             "System.Boolean)")(self, submesh, triangles, count, ToInternalBool(calculateBounds));
}

void MeshCallIfReadable(Mesh_o* self, const char* method, void (*native)(vo::Vo2ZozObject*))
{
    if (Mesh_get_canAccess(self))
        native(self);
    else
        Debug_o::LogError(vo::Concat("Not allowed to call ", method, "() on mesh '", Object_get_name(self), "'"));
}
} // namespace

vo::Array<int32_t>* Mesh_get_triangles(Mesh_o* self)
{
    if (Mesh_get_canAccess(self))
        return MeshGetTrianglesImpl(self, -1);
    MeshLogNotReadable(self, "triangles");
    return vo::Array<int32_t>::New(0);
}

void Mesh_set_triangles(Mesh_o* self, vo::Array<int32_t>* value)
{
    if (Mesh_get_canAccess(self))
        MeshSetTrianglesImpl(self, -1, value, Mesh_SafeLength(value), true);
    else
        MeshLogNotReadable(self, "triangles");
}

bool Mesh_CheckCanAccessSubmesh(Mesh_o* self, int32_t submesh, bool indices)
{
    if (!Mesh_get_canAccess(self))
    {
        MeshLogNotReadable(self, indices ? "indices" : "triangles");
        return false;
    }
    if (submesh < 0 || submesh >= Mesh_get_subMeshCount(self))
    {
        Debug_o::LogError(indices ? VO_LITERAL("Failed getting indices. Submesh index is out of bounds.")
                                          : VO_LITERAL("Failed getting triangles. Submesh index is out of bounds."),
                                  self);
        return false;
    }
    return true;
}

void Mesh_SetTriangles(Mesh_o* self, vo::Array<int32_t>* triangles, int32_t submesh)
{
    Mesh_SetTrianglesBounds(self, triangles, submesh, true);
}
void Mesh_SetTrianglesBounds(Mesh_o* self, vo::Array<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    if (Mesh_CheckCanAccessSubmesh(self, submesh, false))
        MeshSetTrianglesImpl(self, submesh, triangles, Mesh_SafeLength(triangles), calculateBounds);
}
void Mesh_SetTrianglesList(Mesh_o* self, vo::List<int32_t>* triangles, int32_t submesh)
{
    Mesh_SetTrianglesListBounds(self, triangles, submesh, true);
}
void Mesh_SetTrianglesListBounds(Mesh_o* self, vo::List<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    if (Mesh_CheckCanAccessSubmesh(self, submesh, false))
        MeshSetTrianglesImpl(self, submesh, Mesh_ExtractArrayFromList(triangles),
                             triangles != nullptr ? triangles->Count() : 0, calculateBounds);
}

vo::Array<int32_t>* Mesh_GetIndices(Mesh_o* self, int32_t submesh)
{
    if (!Mesh_CheckCanAccessSubmesh(self, submesh, true))
        return vo::Array<int32_t>::New(0);
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t);
    return static_cast<vo::Array<int32_t>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::GetIndicesImpl(System.Int32)")(self, submesh));
}

void Mesh_set_bounds(Mesh_o* self, Bounds_v value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Bounds_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::INTERNAL_set_bounds(DorodEngine.Bounds&)")(self, &value);
}

void Mesh_Clear(Mesh_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::ClearImpl(System.Boolean)")(self, ToInternalBool(true));
}

void Mesh_RecalculateBounds(Mesh_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    MeshCallIfReadable(self, "RecalculateBounds",
                       VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::RecalculateBoundsImpl()"));
}
void Mesh_RecalculateNormals(Mesh_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    MeshCallIfReadable(self, "RecalculateNormals",
                       VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::RecalculateNormalsImpl()"));
}
void Mesh_MarkDynamic(Mesh_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    if (Mesh_get_canAccess(self))
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::MarkDynamicImpl()")(self);
}

#define DORODENGINE_MESH_METHODS(METHOD)                                                    \
    METHOD(get_canAccess, Mesh_get_canAccess, vo::kMethodPrivate | vo::kMethodSpecialName)  \
    METHOD(HasChannel, Mesh_HasChannel, vo::kMethodPrivate)                                 \
    METHOD(get_vertices, Mesh_get_vertices, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(set_vertices, Mesh_set_vertices, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(get_normals, Mesh_get_normals, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(set_normals, Mesh_set_normals, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(get_tangents, Mesh_get_tangents, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(set_tangents, Mesh_set_tangents, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(get_colors, Mesh_get_colors, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(set_colors, Mesh_set_colors, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(get_colors32, Mesh_get_colors32, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(set_colors32, Mesh_set_colors32, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(get_uv, Mesh_get_uv, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(set_uv, Mesh_set_uv, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(GetUVs, Mesh_GetUVs, vo::kMethodPublic)                                          \
    METHOD(SetUVs, Mesh_SetUVs, vo::kMethodPublic)                                          \
    METHOD(.ctor, Mesh__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                   \
    METHOD(get_vertexCount, Mesh_get_vertexCount, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_subMeshCount, Mesh_get_subMeshCount, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_subMeshCount, Mesh_set_subMeshCount, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_uv2, Mesh_get_uv2, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(set_uv2, Mesh_set_uv2, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(get_uv3, Mesh_get_uv3, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(get_uv4, Mesh_get_uv4, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(SetVertices, Mesh_SetVertices, vo::kMethodPublic)                                \
    METHOD(SetNormals, Mesh_SetNormals, vo::kMethodPublic)                                  \
    METHOD(SetTangents, Mesh_SetTangents, vo::kMethodPublic)                                \
    METHOD(SetColors, Mesh_SetColors, vo::kMethodPublic)                                    \
    METHOD(get_triangles, Mesh_get_triangles, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(set_triangles, Mesh_set_triangles, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(SetTriangles, Mesh_SetTriangles, vo::kMethodPublic)                              \
    METHOD(SetTriangles, Mesh_SetTrianglesBounds, vo::kMethodPublic)                        \
    METHOD(SetTriangles, Mesh_SetTrianglesList, vo::kMethodPublic)                          \
    METHOD(SetTriangles, Mesh_SetTrianglesListBounds, vo::kMethodPublic)                    \
    METHOD(GetIndices, Mesh_GetIndices, vo::kMethodPublic)                                  \
    METHOD(set_bounds, Mesh_set_bounds, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(Clear, Mesh_Clear, vo::kMethodPublic)                                            \
    METHOD(RecalculateBounds, Mesh_RecalculateBounds, vo::kMethodPublic)                    \
    METHOD(RecalculateNormals, Mesh_RecalculateNormals, vo::kMethodPublic)                  \
    METHOD(MarkDynamic, Mesh_MarkDynamic, vo::kMethodPublic)
VO_DEFINE_CLASS(Mesh_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Mesh", Object_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_MESH_METHODS, nullptr)
} // namespace DorodEngine
