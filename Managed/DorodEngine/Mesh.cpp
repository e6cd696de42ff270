/*
 * Bridges the scripting-side mesh class to the engine's native mesh functions, each found by its
 * full managed signature string. Vertex data travels through channels: a property or list setter
 * picks a channel, and for some types a format and dimension, then hands over to shared helpers.
 * Index data goes through separate triangle and index calls guarded by readability and submesh
 * checks. A refused access is mostly logged rather than raised, so callers receive an empty array
 * or see no change. The mesh object needs its constructor call before use, as that is what runs
 * the native creation.
 */
#include "Managed/DorodEngine/Mesh.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
// The native side returns a 32-bit integer for a boolean, so the result is converted instead of
// being declared as bool. The checks in the rest of the class rest on this answer.
bool Mesh_o::get_canAccess()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::get_canAccess()")(this));
}

bool Mesh_o::HasChannel(int32_t channel)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.Mesh::HasChannel(DorodEngine.Mesh/InternalShaderChannel)")(this, channel));
}

void Mesh_PrintErrorCantAccessChannel(Mesh_o* self, int32_t channel)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::PrintErrorCantAccessChannel(DorodEngine.Mesh/InternalShaderChannel)")(
        self, channel);
}

// Performs no readability check itself; Mesh_SetSizedArrayForChannel does that first. The element
// count is a separate argument because it need not equal the array's length. The argument types
// must match the signature string, since the cast to Native is not verified by the compiler.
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

// The result is an untyped array that may have more slots than the list has elements, so pass the
// list's own Count along with it.
vo::Vo2ZozArray* Mesh_ExtractArrayFromList(vo::Vo2ZozObject* list)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::ExtractArrayFromList(System.Object)")(list);
}

// Gives the number of components per vertex: 3 for positions and normals, 2 for the four texture
// coordinate channels, 4 for tangents and colors. Other channels raise an ArgumentException.
// Color32 data does not fit this table, so its accessors state their dimension themselves.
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

// Relies on the four texture coordinate channels having consecutive numbers. Index 2 gives
// MeshChannel_TexCoord0 + 2, the channel get_uv3 reads. An index outside 0 to 3 raises instead of
// being logged.
int32_t Mesh_GetUVChannel(int32_t uvIndex)
{
    if (uvIndex < 0 || uvIndex > 3)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "GetUVChannel called for bad uvIndex"));
    return MeshChannel_TexCoord0 + uvIndex;
}

// Lets setters accept a null array: it counts as zero elements.
int32_t Mesh_SafeLength(vo::Vo2ZozArray* values)
{
    return values != nullptr ? static_cast<int32_t>(vo::ArrayLength(values)) : 0;
}

// The gate in front of the native write. On a mesh that cannot be accessed nothing is written and
// the native error printer is called with the channel; no exception is raised here.
void Mesh_SetSizedArrayForChannel(Mesh_o* self, int32_t channel, int32_t format, int32_t dim,
                                  vo::Vo2ZozArray* values, int32_t valuesCount)
{
    if (self->get_canAccess())
        Mesh_SetArrayForChannelImpl(self, channel, format, dim, values, valuesCount);
    else
        Mesh_PrintErrorCantAccessChannel(self, channel);
}

void Mesh_LogInvalidUVIndex()
{
    Debug_o::LogError(VO_LITERAL("The uv index is invalid (must be in [0..3])"));
}

vo::Array<Vector3_v>* Mesh_o::get_vertices()
{
    return Mesh_GetAllocArrayFromChannel<Vector3_v>(this, MeshChannel_Vertex);
}
void Mesh_o::set_vertices(vo::Array<Vector3_v>* value)
{
    Mesh_SetArrayForChannel<Vector3_v>(this, MeshChannel_Vertex, value);
}
vo::Array<Vector3_v>* Mesh_o::get_normals()
{
    return Mesh_GetAllocArrayFromChannel<Vector3_v>(this, MeshChannel_Normal);
}
void Mesh_o::set_normals(vo::Array<Vector3_v>* value)
{
    Mesh_SetArrayForChannel<Vector3_v>(this, MeshChannel_Normal, value);
}
vo::Array<Vector4_v>* Mesh_o::get_tangents()
{
    return Mesh_GetAllocArrayFromChannel<Vector4_v>(this, MeshChannel_Tangent);
}
void Mesh_o::set_tangents(vo::Array<Vector4_v>* value)
{
    Mesh_SetArrayForChannel<Vector4_v>(this, MeshChannel_Tangent, value);
}
vo::Array<Color_v>* Mesh_o::get_colors()
{
    return Mesh_GetAllocArrayFromChannel<Color_v>(this, MeshChannel_Color);
}
void Mesh_o::set_colors(vo::Array<Color_v>* value)
{
    Mesh_SetArrayForChannel<Color_v>(this, MeshChannel_Color, value);
}
// Reads the same channel as get_colors, but names the packed color format with dimension 1,
// because a Color32_v is one packed value and not four floats. The setters for Color32_v must use
// the same pair.
vo::Array<Color32_v>* Mesh_o::get_colors32()
{
    return Mesh_GetAllocArrayFromChannel<Color32_v>(this, MeshChannel_Color, MeshChannelFormat_Color, 1);
}
void Mesh_o::set_colors32(vo::Array<Color32_v>* value)
{
    Mesh_SetArrayForChannel<Color32_v>(this, MeshChannel_Color, MeshChannelFormat_Color, 1, value);
}
vo::Array<Vector2_v>* Mesh_o::get_uv()
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(this, MeshChannel_TexCoord0);
}
void Mesh_o::set_uv(vo::Array<Vector2_v>* value)
{
    Mesh_SetArrayForChannel<Vector2_v>(this, MeshChannel_TexCoord0, value);
}
// The index is translated before the channel is read, so a bad index raises an ArgumentException
// even on a mesh that is not readable.
vo::Array<Vector2_v>* Mesh_o::GetUVs(int32_t uvIndex)
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(this, Mesh_GetUVChannel(uvIndex));
}
// The channel argument is handed on as given, without passing through Mesh_GetUVChannel here. The
// 2 is the number of floats in a Vector2_v.
void Mesh_o::SetUVs(int32_t channel, vo::List<Vector2_v>* uvs)
{
    Mesh_SetUvsImpl<Vector2_v>(this, channel, 2, uvs);
}

// Hands the managed object to the native side, which creates the engine mesh for it.
void Mesh_o::Constructor()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)")(this);
}

// Allocates the object, then runs the constructor as a separate step. Leaving out the second step
// would return a mesh for which Internal_Create was never called.
Mesh_o* NewMesh()
{
    auto* mesh = static_cast<Mesh_o*>(vo::ObjectNewChecked(Mesh_o::vo_Class()));
    vo::ConstructorThunk<&Mesh_o::Constructor>::Call(mesh);
    return mesh;
}

int32_t Mesh_o::get_vertexCount()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::get_vertexCount()")(this);
}
int32_t Mesh_o::get_subMeshCount()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::get_subMeshCount()")(this);
}
void Mesh_o::set_subMeshCount(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::set_subMeshCount(System.Int32)")(this, value);
}

// The property names count from one while channels count from zero: uv is offset 0, uv2 is 1, uv3
// is 2 and uv4 is 3.
vo::Array<Vector2_v>* Mesh_o::get_uv2()
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(this, MeshChannel_TexCoord0 + 1);
}
void Mesh_o::set_uv2(vo::Array<Vector2_v>* value)
{
    Mesh_SetArrayForChannel<Vector2_v>(this, MeshChannel_TexCoord0 + 1, value);
}
vo::Array<Vector2_v>* Mesh_o::get_uv3()
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(this, MeshChannel_TexCoord0 + 2);
}
vo::Array<Vector2_v>* Mesh_o::get_uv4()
{
    return Mesh_GetAllocArrayFromChannel<Vector2_v>(this, MeshChannel_TexCoord0 + 3);
}
void Mesh_o::SetVertices(vo::List<Vector3_v>* inVertices)
{
    Mesh_SetListForChannel<Vector3_v>(this, MeshChannel_Vertex, inVertices);
}
void Mesh_o::SetNormals(vo::List<Vector3_v>* inNormals)
{
    Mesh_SetListForChannel<Vector3_v>(this, MeshChannel_Normal, inNormals);
}
void Mesh_o::SetTangents(vo::List<Vector4_v>* inTangents)
{
    Mesh_SetListForChannel<Vector4_v>(this, MeshChannel_Tangent, inTangents);
}
// Uses the packed format and dimension 1, as set_colors32 does, so lists and arrays of Color32_v
// reach the channel in the same form.
void Mesh_o::SetColors(vo::List<Color32_v>* inColors)
{
    Mesh_SetListForChannel<Color32_v>(this, MeshChannel_Color, MeshChannelFormat_Color, 1, inColors);
}

namespace
{
// Only logs. The caller must still stop or return a fallback value itself.
void MeshLogNotReadable(Mesh_o* self, const char* what)
{
    Debug_o::LogError(vo::Concat("Not allowed to access ", what, " on mesh '", self->get_name(),
                              "' (isReadable is false; Read/Write must be enabled in import settings)"));
}

// Makes no check of its own. A submesh of -1 is how get_triangles asks without naming a submesh.
// The static_cast is unchecked, so it relies on the native call returning an array of 32-bit
// integers.
vo::Array<int32_t>* MeshGetTrianglesImpl(Mesh_o* self, int32_t submesh)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t);
    return static_cast<vo::Array<int32_t>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::GetTrianglesImpl(System.Int32)")(self, submesh));
}

// Callers must have checked readability, and the submesh where one is named. The flag is widened
// to an integer because the native signature takes booleans in that form.
void MeshSetTrianglesImpl(Mesh_o* self, int32_t submesh, vo::Vo2ZozArray* triangles, int32_t count,
                          bool calculateBounds)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozArray*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,"
                             "System.Boolean)")(self, submesh, triangles, count, ToInternalBool(calculateBounds));
}

// The native function is an argument, so callers resolve it before the readability test runs, even
// when it then goes uncalled. The method name serves only the log message.
void MeshCallIfReadable(Mesh_o* self, const char* method, void (*native)(vo::Vo2ZozObject*))
{
    if (self->get_canAccess())
        native(self);
    else
        Debug_o::LogError(vo::Concat("Not allowed to call ", method, "() on mesh '", self->get_name(), "'"));
}
} // namespace

// Checks readability alone, because the -1 it passes would fail the range test in
// Mesh_CheckCanAccessSubmesh. An unreadable mesh yields an empty array, not null, so callers can
// loop over the result.
vo::Array<int32_t>* Mesh_o::get_triangles()
{
    if (get_canAccess())
        return MeshGetTrianglesImpl(this, -1);
    MeshLogNotReadable(this, "triangles");
    return vo::Array<int32_t>::New(0);
}

// A null array is passed on with a count of 0. Bounds calculation is requested here, with no way
// for the caller to turn it off.
void Mesh_o::set_triangles(vo::Array<int32_t>* value)
{
    if (get_canAccess())
        MeshSetTrianglesImpl(this, -1, value, Mesh_SafeLength(value), true);
    else
        MeshLogNotReadable(this, "triangles");
}

// Tests readability first, so the submesh count is asked for only on a readable mesh. With a count
// of 2, submeshes 0 and 1 pass while -1 and 2 are logged and refused; with a count of 0 none pass.
// The indices flag changes only the wording of the log.
bool Mesh_CheckCanAccessSubmesh(Mesh_o* self, int32_t submesh, bool indices)
{
    if (!self->get_canAccess())
    {
        MeshLogNotReadable(self, indices ? "indices" : "triangles");
        return false;
    }
    if (submesh < 0 || submesh >= self->get_subMeshCount())
    {
        Debug_o::LogError(indices ? VO_LITERAL("Failed getting indices. Submesh index is out of bounds.")
                                          : VO_LITERAL("Failed getting triangles. Submesh index is out of bounds."),
                                  self);
        return false;
    }
    return true;
}

// The overloads without a flag, for arrays and lists alike, ask for the bounds to be calculated.
void Mesh_o::SetTriangles(vo::Array<int32_t>* triangles, int32_t submesh)
{
    SetTriangles(triangles, submesh, true);
}
void Mesh_o::SetTriangles(vo::Array<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    if (Mesh_CheckCanAccessSubmesh(this, submesh, false))
        MeshSetTrianglesImpl(this, submesh, triangles, Mesh_SafeLength(triangles), calculateBounds);
}
void Mesh_o::SetTriangles(vo::List<int32_t>* triangles, int32_t submesh)
{
    SetTriangles(triangles, submesh, true);
}
void Mesh_o::SetTriangles(vo::List<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    // The count comes from the list and not from the extracted array, which may have spare slots
    // at its end. A null list counts as 0.
    if (Mesh_CheckCanAccessSubmesh(this, submesh, false))
        MeshSetTrianglesImpl(this, submesh, Mesh_ExtractArrayFromList(triangles),
                             triangles != nullptr ? triangles->Count() : 0, calculateBounds);
}

// Returns an empty array when the mesh is unreadable or the submesh is out of range, so a caller
// can't tell those cases from a submesh without indices except by the log.
vo::Array<int32_t>* Mesh_o::GetIndices(int32_t submesh)
{
    if (!Mesh_CheckCanAccessSubmesh(this, submesh, true))
        return vo::Array<int32_t>::New(0);
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t);
    return static_cast<vo::Array<int32_t>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::GetIndicesImpl(System.Int32)")(this, submesh));
}

// The native call takes a pointer, here to the by-value parameter, which lives only until this
// method returns.
void Mesh_o::set_bounds(Bounds_v value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Bounds_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::INTERNAL_set_bounds(DorodEngine.Bounds&)")(this, &value);
}

// Goes straight to the native call without asking get_canAccess first, unlike the recalculation
// methods below.
void Mesh_o::Clear()
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::ClearImpl(System.Boolean)")(this, ToInternalBool(true));
}

void Mesh_o::RecalculateBounds()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    MeshCallIfReadable(this, "RecalculateBounds",
                       VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::RecalculateBoundsImpl()"));
}
void Mesh_o::RecalculateNormals()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    MeshCallIfReadable(this, "RecalculateNormals",
                       VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::RecalculateNormalsImpl()"));
}
// On a mesh that is not readable this does nothing and logs nothing, which is why it does not go
// through MeshCallIfReadable.
void Mesh_o::MarkDynamic()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    if (get_canAccess())
        VO_INTERNAL_CALL(Native, "DorodEngine.Mesh::MarkDynamicImpl()")(this);
}
} // namespace DorodEngine
