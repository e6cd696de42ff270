// DorodEngine.Mesh, its vertex channels as scripts reach them: every channel
// getter and setter goes through one generic pair (SetArrayForChannel or
// SetListForChannel, and GetAllocArrayFromChannel) over the engine's channel
// natives. Channels (Mesh/InternalShaderChannel): 0 positions, 1 normals, 2
// colours, 3 to 6 texture coordinates 0 to 3, 7 tangents. Formats
// (Mesh/InternalVertexChannelType): 0 32-bit float, 2 four bytes packed in
// one element (Color32).
#pragma once

#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Vector4.h"

namespace DorodEngine
{
struct Mesh_o : Object_o
{
    VO_CLASS();
};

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

// The natives.
bool Mesh_get_canAccess(Mesh_o* self);
bool Mesh_HasChannel(Mesh_o* self, int32_t channel);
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
    if (!Mesh_get_canAccess(self))
    {
        Mesh_PrintErrorCantAccessChannel(self, channel);
        return vo::Array<T>::New(0);
    }
    if (Mesh_HasChannel(self, channel))
        return static_cast<vo::Array<T>*>(vo::CastClass(Mesh_GetAllocArrayFromChannelImpl(self, channel, format, dim),
                                                        vo::ClassOfTraits<vo::Array<T>>::Get()));
    return vo::Array<T>::New(0);
}
template <class T> vo::Array<T>* Mesh_GetAllocArrayFromChannel(Mesh_o* self, int32_t channel)
{
    return Mesh_GetAllocArrayFromChannel<T>(self, channel, MeshChannelFormat_Float,
                                            Mesh_DefaultDimensionForChannel(channel));
}

// The channel properties.
vo::Array<Vector3_v>* Mesh_get_vertices(Mesh_o* self);
void Mesh_set_vertices(Mesh_o* self, vo::Array<Vector3_v>* value);
vo::Array<Vector3_v>* Mesh_get_normals(Mesh_o* self);
void Mesh_set_normals(Mesh_o* self, vo::Array<Vector3_v>* value);
vo::Array<Vector4_v>* Mesh_get_tangents(Mesh_o* self);
void Mesh_set_tangents(Mesh_o* self, vo::Array<Vector4_v>* value);
vo::Array<Color_v>* Mesh_get_colors(Mesh_o* self);
void Mesh_set_colors(Mesh_o* self, vo::Array<Color_v>* value);
vo::Array<Color32_v>* Mesh_get_colors32(Mesh_o* self);
void Mesh_set_colors32(Mesh_o* self, vo::Array<Color32_v>* value);
// uv is texture coordinates 0, uv2 to uv4 the others.
vo::Array<Vector2_v>* Mesh_get_uv(Mesh_o* self);
void Mesh_set_uv(Mesh_o* self, vo::Array<Vector2_v>* value);
vo::Array<Vector2_v>* Mesh_GetUVs(Mesh_o* self, int32_t uvIndex);
void Mesh_SetUVs(Mesh_o* self, int32_t channel, vo::List<Vector2_v>* uvs);
// ---- construction, counts and the index buffer
// new Mesh(): the engine-object constructor, then a new engine mesh bound to
// this wrapper.
void Mesh__ctor(Mesh_o* self);
Mesh_o* NewMesh();
int32_t Mesh_get_vertexCount(Mesh_o* self);
int32_t Mesh_get_subMeshCount(Mesh_o* self);
void Mesh_set_subMeshCount(Mesh_o* self, int32_t value);
vo::Array<Vector2_v>* Mesh_get_uv2(Mesh_o* self);
void Mesh_set_uv2(Mesh_o* self, vo::Array<Vector2_v>* value);
vo::Array<Vector2_v>* Mesh_get_uv3(Mesh_o* self);
vo::Array<Vector2_v>* Mesh_get_uv4(Mesh_o* self);
void Mesh_SetVertices(Mesh_o* self, vo::List<Vector3_v>* inVertices);
void Mesh_SetNormals(Mesh_o* self, vo::List<Vector3_v>* inNormals);
void Mesh_SetTangents(Mesh_o* self, vo::List<Vector4_v>* inTangents);
void Mesh_SetColors(Mesh_o* self, vo::List<Color32_v>* inColors);

// The triangles of every sub-mesh; an unreadable mesh logs and answers (or
// drops) nothing, never raising.
vo::Array<int32_t>* Mesh_get_triangles(Mesh_o* self);
// Null clears the indices; the bounds are recalculated.
void Mesh_set_triangles(Mesh_o* self, vo::Array<int32_t>* value);
// The sub-mesh check: false (after an error) for an unreadable mesh or a
// sub-mesh outside 0 to subMeshCount - 1; indices picks the wording.
bool Mesh_CheckCanAccessSubmesh(Mesh_o* self, int32_t submesh, bool indices);
void Mesh_SetTriangles(Mesh_o* self, vo::Array<int32_t>* triangles, int32_t submesh);
void Mesh_SetTrianglesBounds(Mesh_o* self, vo::Array<int32_t>* triangles, int32_t submesh, bool calculateBounds);
void Mesh_SetTrianglesList(Mesh_o* self, vo::List<int32_t>* triangles, int32_t submesh);
void Mesh_SetTrianglesListBounds(Mesh_o* self, vo::List<int32_t>* triangles, int32_t submesh, bool calculateBounds);
// The sub-mesh's indices; empty when the check fails.
vo::Array<int32_t>* Mesh_GetIndices(Mesh_o* self, int32_t submesh);
void Mesh_set_bounds(Mesh_o* self, Bounds_v value);
// Removes the vertices and indices, keeping the vertex layout.
void Mesh_Clear(Mesh_o* self);
// Unreadable meshes log an error naming the mesh (MarkDynamic does nothing).
void Mesh_RecalculateBounds(Mesh_o* self);
void Mesh_RecalculateNormals(Mesh_o* self);
void Mesh_MarkDynamic(Mesh_o* self);
} // namespace DorodEngine
