// DorodEngine.Mesh, its vertex channels as scripts reach them: every channel
// getter and setter goes through one generic pair (SetArrayForChannel or
// SetListForChannel, and GetAllocArrayFromChannel) over the engine's channel
// natives. Channels (Mesh/InternalShaderChannel): 0 positions, 1 normals, 2
// colours, 3 to 6 texture coordinates 0 to 3, 7 tangents. Formats
// (Mesh/InternalVertexChannelType): 0 32-bit float, 2 four bytes packed in
// one element (Color32).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Vector4.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Mesh, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // The natives.
    METHOD(Private | SpecialName, bool, get_canAccess, ()),
    METHOD(Private, bool, HasChannel, (int32_t channel)),
    // The channel properties.
    METHOD(Public | SpecialName, vo::Array<Vector3_v>*, get_vertices, ()),
    METHOD(Public | SpecialName, void, set_vertices, (vo::Array<Vector3_v>* value)),
    METHOD(Public | SpecialName, vo::Array<Vector3_v>*, get_normals, ()),
    METHOD(Public | SpecialName, void, set_normals, (vo::Array<Vector3_v>* value)),
    METHOD(Public | SpecialName, vo::Array<Vector4_v>*, get_tangents, ()),
    METHOD(Public | SpecialName, void, set_tangents, (vo::Array<Vector4_v>* value)),
    METHOD(Public | SpecialName, vo::Array<Color_v>*, get_colors, ()),
    METHOD(Public | SpecialName, void, set_colors, (vo::Array<Color_v>* value)),
    METHOD(Public | SpecialName, vo::Array<Color32_v>*, get_colors32, ()),
    METHOD(Public | SpecialName, void, set_colors32, (vo::Array<Color32_v>* value)),
    // uv is texture coordinates 0, uv2 to uv4 the others.
    METHOD(Public | SpecialName, vo::Array<Vector2_v>*, get_uv, ()),
    METHOD(Public | SpecialName, void, set_uv, (vo::Array<Vector2_v>* value)),
    METHOD(Public, vo::Array<Vector2_v>*, GetUVs, (int32_t uvIndex)),
    METHOD(Public, void, SetUVs, (int32_t channel, vo::List<Vector2_v>* uvs)),
    // ---- construction, counts and the index buffer
    // new Mesh(): the engine-object constructor, then a new engine mesh bound to
    // this wrapper.
    CTOR(Public, ()),
    METHOD(Public | SpecialName, int32_t, get_vertexCount, ()),
    METHOD(Public | SpecialName, int32_t, get_subMeshCount, ()),
    METHOD(Public | SpecialName, void, set_subMeshCount, (int32_t value)),
    METHOD(Public | SpecialName, vo::Array<Vector2_v>*, get_uv2, ()),
    METHOD(Public | SpecialName, void, set_uv2, (vo::Array<Vector2_v>* value)),
    METHOD(Public | SpecialName, vo::Array<Vector2_v>*, get_uv3, ()),
    METHOD(Public | SpecialName, vo::Array<Vector2_v>*, get_uv4, ()),
    METHOD(Public, void, SetVertices, (vo::List<Vector3_v>* inVertices)),
    METHOD(Public, void, SetNormals, (vo::List<Vector3_v>* inNormals)),
    METHOD(Public, void, SetTangents, (vo::List<Vector4_v>* inTangents)),
    METHOD(Public, void, SetColors, (vo::List<Color32_v>* inColors)),
    // The triangles of every sub-mesh; an unreadable mesh logs and answers (or
    // drops) nothing, never raising.
    METHOD(Public | SpecialName, vo::Array<int32_t>*, get_triangles, ()),
    // Null clears the indices; the bounds are recalculated.
    METHOD(Public | SpecialName, void, set_triangles, (vo::Array<int32_t>* value)),
    METHOD(Public, void, SetTriangles, (vo::Array<int32_t>* triangles, int32_t submesh)),
    METHOD(Public, void, SetTriangles, (vo::Array<int32_t>* triangles, int32_t submesh, bool calculateBounds)),
    METHOD(Public, void, SetTriangles, (vo::List<int32_t>* triangles, int32_t submesh)),
    METHOD(Public, void, SetTriangles, (vo::List<int32_t>* triangles, int32_t submesh, bool calculateBounds)),
    // The sub-mesh's indices; empty when the check fails.
    METHOD(Public, vo::Array<int32_t>*, GetIndices, (int32_t submesh)),
    METHOD(Public | SpecialName, void, set_bounds, (Bounds_v value)),
    // Removes the vertices and indices, keeping the vertex layout.
    METHOD(Public, void, Clear, ()),
    // Unreadable meshes log an error naming the mesh (MarkDynamic does nothing).
    METHOD(Public, void, RecalculateBounds, ()),
    METHOD(Public, void, RecalculateNormals, ()),
    METHOD(Public, void, MarkDynamic, ()));

enum MeshChannel : int32_t
{
    MeshChannel_Vertex = 0,
    MeshChannel_Normal = 1,
    MeshChannel_Color = 2,
    MeshChannel_TexCoord0 = 3,
    MeshChannel_Tangent = 7,
};
enum MeshChannelFormat : int32_t
{
    MeshChannelFormat_Float = 0,
    MeshChannelFormat_Color = 2,
};

void Mesh_PrintErrorCantAccessChannel(Mesh_o* self, int32_t channel);
void Mesh_SetArrayForChannelImpl(Mesh_o* self, int32_t channel, int32_t format, int32_t dim, vo::Vo2ZozArray* values,
                                 int32_t arraySize);
vo::Vo2ZozArray* Mesh_GetAllocArrayFromChannelImpl(Mesh_o* self, int32_t channel, int32_t format, int32_t dim);
// The items array of a List<T> (not a copy).
vo::Vo2ZozArray* Mesh_ExtractArrayFromList(vo::Vo2ZozObject* list);

// 3 for positions and normals, 4 for colours and tangents, 2 for texture
// coordinates; ArgumentException for any other channel.
int32_t Mesh_DefaultDimensionForChannel(int32_t channel);
// The texture-coordinate channel of uv index 0 to 3 (3 + index);
// ArgumentException for another index.
int32_t Mesh_GetUVChannel(int32_t uvIndex);
// The array's length, 0 for null.
int32_t Mesh_SafeLength(vo::Vo2ZozArray* values);
// Hands the values to the engine when the mesh is readable, else logs
// through PrintErrorCantAccessChannel.
void Mesh_SetSizedArrayForChannel(Mesh_o* self, int32_t channel, int32_t format, int32_t dim,
                                  vo::Vo2ZozArray* values, int32_t valuesCount);

template <class T> void Mesh_SetArrayForChannel(Mesh_o* self, int32_t channel, int32_t format, int32_t dim,
                                                vo::Array<T>* values)
{
    Mesh_SetSizedArrayForChannel(self, channel, format, dim, values, Mesh_SafeLength(values));
}
template <class T> void Mesh_SetArrayForChannel(Mesh_o* self, int32_t channel, vo::Array<T>* values)
{
    Mesh_SetSizedArrayForChannel(self, channel, MeshChannelFormat_Float, Mesh_DefaultDimensionForChannel(channel),
                                 values, Mesh_SafeLength(values));
}
// The list's own items array and its count go to the engine, not a copy.
template <class T> void Mesh_SetListForChannel(Mesh_o* self, int32_t channel, int32_t format, int32_t dim,
                                               vo::List<T>* values)
{
    Mesh_SetSizedArrayForChannel(self, channel, format, dim, Mesh_ExtractArrayFromList(values),
                                 values != nullptr ? values->Count() : 0);
}
template <class T> void Mesh_SetListForChannel(Mesh_o* self, int32_t channel, vo::List<T>* values)
{
    Mesh_SetListForChannel<T>(self, channel, MeshChannelFormat_Float, Mesh_DefaultDimensionForChannel(channel),
                              values);
}
// Logs the invalid-index error for a uv index outside 0 to 3 (tested as
// unsigned, so negatives fail) and changes nothing.
void Mesh_LogInvalidUVIndex();
template <class T> void Mesh_SetUvsImpl(Mesh_o* self, int32_t uvIndex, int32_t dim, vo::List<T>* uvs)
{
    if (static_cast<uint32_t>(uvIndex) > 3u)
    {
        Mesh_LogInvalidUVIndex();
        return;
    }
    Mesh_SetListForChannel<T>(self, Mesh_GetUVChannel(uvIndex), MeshChannelFormat_Float, dim, uvs);
}
// A new array of T: empty (never null) when the mesh is not readable (after
// the error) or lacks the channel.
template <class T> vo::Array<T>* Mesh_GetAllocArrayFromChannel(Mesh_o* self, int32_t channel, int32_t format, int32_t dim)
{
    if (!self->get_canAccess())
    {
        Mesh_PrintErrorCantAccessChannel(self, channel);
        return vo::Array<T>::New(0);
    }
    if (self->HasChannel(channel))
        return static_cast<vo::Array<T>*>(vo::CastClass(Mesh_GetAllocArrayFromChannelImpl(self, channel, format, dim),
                                                        vo::ClassOfTraits<vo::Array<T>>::Get()));
    return vo::Array<T>::New(0);
}
template <class T> vo::Array<T>* Mesh_GetAllocArrayFromChannel(Mesh_o* self, int32_t channel)
{
    return Mesh_GetAllocArrayFromChannel<T>(self, channel, MeshChannelFormat_Float,
                                            Mesh_DefaultDimensionForChannel(channel));
}

Mesh_o* NewMesh();

// The sub-mesh check: false (after an error) for an unreadable mesh or a
// sub-mesh outside 0 to subMeshCount - 1; indices picks the wording.
bool Mesh_CheckCanAccessSubmesh(Mesh_o* self, int32_t submesh, bool indices);
} // namespace DorodEngine
