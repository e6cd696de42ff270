// Value types cross as untyped pointers to their bytes.
#include "Runtime/Graphics/MeshBindings.h"

#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptCreatedObjects.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Platform/ScriptingRuntime/VoTypes.h"

#include <cstring>

namespace
{
// The most sub-meshes a script may ask a mesh for.
const int32_t kMeshScriptMaxSubMeshCount = 65535;

// The receiver of the old-style natives (System.NullReferenceException)...
Mesh* MeshSelf(ScriptingObjectPtr self)
{
    // Raises the exception for a bad receiver, and the entries that use it also test the result
    // for null and return before touching the mesh. A new entry needs the same test.
    return ScriptingReceiverOrThrow<Mesh>(self);
}

// ... and of the new-style ones (System.ArgumentNullException "_dorod_self").
Mesh* MeshNewStyleSelf(ScriptingObjectPtr self)
{
    // Same pattern as MeshSelf, with the other exception type. An entry keeps to one of the two,
    // since scripts can tell them apart by the exception they catch.
    return ScriptingSelfOrThrow<Mesh>(self);
}

// Element classes by the channel arrays' kinds.
enum MeshArrayKind
{
    // The order matters: ElementSizeOf uses these values as indices into its size table, so a kind
    // added or moved here needs the same change there.
    kMeshArrayVector2,
    kMeshArrayVector3,
    kMeshArrayVector4,
    kMeshArrayColor,
    kMeshArrayColor32,
    kMeshArrayInt,
};

// Null for a value outside the enum. NewMeshArray turns a null class into a null array instead of
// allocating with it.
ScriptingClassPtr ElementClassOf(MeshArrayKind kind)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    switch (kind)
    {
        case kMeshArrayVector2: return classes.vector2;
        case kMeshArrayVector3: return classes.vector3;
        case kMeshArrayVector4: return classes.vector4;
        case kMeshArrayColor: return classes.color;
        case kMeshArrayColor32: return classes.color32;
        case kMeshArrayInt: return vo::corlib::Int32();
    }
    return nullptr;
}

size_t ElementSizeOf(MeshArrayKind kind)
{
    // Bytes per element, in enum order: two, three and four floats give 8, 12 and 16, the float
    // colour 16, and the byte colour and the integer 4 each. The index is not range-checked.
    static const size_t kSizes[] = {8, 12, 16, 16, 4, 4};
    return kSizes[kind];
}

// The elements of a channel array after the checks that keep the copy
// inside it: the element class must be the channel's, the count at most the
// array's length; a null array passes with a count of 0 only. False (logged)
// refuses the call.
bool CheckedMeshArray(const Mesh& mesh, ScriptingArrayPtr array, int32_t count, MeshArrayKind kind, const char* what,
                      const void*& data)
{
    // Cleared first, so that a refused call and a null array with count 0 both leave the caller
    // with a null pointer.
    data = nullptr;
    // Tested before any cast to an unsigned type: as uint32_t, a count of -1 would become
    // 4294967295.
    if (count < 0)
    {
        LogBindingError(Format("Mesh.%s: the element count %d is negative", what, count).c_str(), mesh.GetInstanceID());
        return false;
    }
    if (array == nullptr)
    {
        // Passes with data still null. For normals, tangents, texture coordinates and colours the
        // mesh takes that as a request to remove the channel.
        if (count == 0)
            return true;
        LogBindingError(Format("Mesh.%s: the array is null while its count is %d", what, count).c_str(),
                        mesh.GetInstanceID());
        return false;
    }
    ScriptingClassPtr arrayClass = ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array));
    ScriptingClassPtr expected = ElementClassOf(kind);
    // Scripts pass a plain System.Array, so any array can arrive here. Size alone would not tell
    // kinds apart: an int array has 4-byte elements just like a Color32 array, and only the class
    // comparison refuses it. The size comparison makes sure the array's stride is the one the
    // native element type is read with.
    if (arrayClass == nullptr || arrayClass->elementClass != expected ||
        size_t(ScriptingArrayClassElementSize(arrayClass)) != ElementSizeOf(kind))
    {
        LogBindingError(Format("Mesh.%s: the array's elements are not of the channel's type", what).c_str(),
                        mesh.GetInstanceID());
        return false;
    }
    const size_t length = ScriptingArrayLength(array);
    // A count below the length is fine and needed for lists, whose items array may have spare
    // room: 6 vertices in an array of 10 pass, and the setter is told to read just 6.
    if (size_t(count) > length)
    {
        LogBindingError(Format("Mesh.%s: the count %d is larger than the array's %d elements", what, count,
                               int(length))
                            .c_str(),
                        mesh.GetInstanceID());
        return false;
    }
    // An empty array has no element 0 to take the address of. Its count can only be 0 by now, so
    // it ends up the same as a null array.
    data = length != 0 ? ScriptingArrayElementAddress(array, 0, ElementSizeOf(kind)) : nullptr;
    return true;
}

ScriptingArrayPtr NewMeshArray(MeshArrayKind kind, size_t length)
{
    ScriptingClassPtr element = ElementClassOf(kind);
    if (element == nullptr)
        return nullptr;
    return ScriptingArrayNew(element, ElementSizeOf(kind), length);
}

// Copies a native list into a new script array. An empty list gives an array of length 0; null
// comes back only when the array could not be made.
ScriptingArrayPtr IntArrayOf(const dynamic_array<int32_t>& values)
{
    ScriptingArrayPtr array = NewMeshArray(kMeshArrayInt, values.size());
    if (array != nullptr && !values.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(int32_t)), values.data(),
                    values.size() * sizeof(int32_t));
    return array;
}

void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr self)
{
    // The script object is handed over directly instead of going through MeshSelf, because this
    // call is what gives it a mesh.
    CreateEngineObjectFromScript<Mesh>(self);
}

// The channel decides which array type is accepted and which setter runs. The format matters for
// colours only, and dim for texture coordinates only. The setters' results are dropped, so a
// refusal is not returned to the script.
void Mesh_CUSTOM_SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t format, int32_t dim,
                                        ScriptingArrayPtr values, int32_t count)
{
    Mesh* mesh = MeshSelf(self);
    if (mesh == nullptr)
        return;
    const void* data = nullptr;
    const char* name = GetShaderChannelScriptName(channel);
    switch (channel)
    {
        case kShaderChannelPosition:
            if (CheckedMeshArray(*mesh, values, count, kMeshArrayVector3, name, data))
                mesh->SetVertices(static_cast<const Vector3f*>(data), uint32_t(count));
            break;
        case kShaderChannelNormal:
            if (CheckedMeshArray(*mesh, values, count, kMeshArrayVector3, name, data))
                mesh->SetNormals(static_cast<const Vector3f*>(data), uint32_t(count));
            break;
        case kShaderChannelColor:
            // Any format other than kVertexFormatColor is taken as four floats per colour.
            if (format == kVertexFormatColor)
            {
                if (CheckedMeshArray(*mesh, values, count, kMeshArrayColor32, name, data))
                    mesh->SetColors32(static_cast<const ColorRGBA32*>(data), uint32_t(count));
            }
            else if (CheckedMeshArray(*mesh, values, count, kMeshArrayColor, name, data))
                mesh->SetColors(static_cast<const ColorRGBAf*>(data), uint32_t(count));
            break;
        case kShaderChannelTexCoord0:
        case kShaderChannelTexCoord1:
        case kShaderChannelTexCoord2:
        case kShaderChannelTexCoord3:
        {
            // SetUVs would accept one float per vertex, but no array kind here has one-float
            // elements, so a dim of 1 is ignored like any other value outside 2 to 4.
            if (dim < 2 || dim > 4)
                break;
            const MeshArrayKind kind = dim == 4 ? kMeshArrayVector4 : dim == 3 ? kMeshArrayVector3 : kMeshArrayVector2;
            // SetUVs counts from 0, so kShaderChannelTexCoord2 becomes 2; this relies on the four
            // constants being consecutive. With dim 3 and count 100 the array must hold Vector3
            // elements, and 300 floats are read.
            if (CheckedMeshArray(*mesh, values, count, kind, name, data))
                mesh->SetUVs(channel - kShaderChannelTexCoord0, static_cast<const float*>(data), dim, uint32_t(count));
            break;
        }
        case kShaderChannelTangent:
            if (CheckedMeshArray(*mesh, values, count, kMeshArrayVector4, name, data))
                mesh->SetTangents(static_cast<const Vector4f*>(data), uint32_t(count));
            break;
        // Other channel numbers do nothing and log nothing.
        default: break;
    }
}

// Returns one element per vertex, converted from however the channel is stored. ReadChannel leaves
// its destination alone when the channel is absent, so the array then keeps its initial contents
// and still has the full length.
ScriptingArrayPtr Mesh_CUSTOM_GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t format,
                                                           int32_t dim)
{
    Mesh* mesh = MeshSelf(self);
    if (mesh == nullptr)
        return nullptr;
    const uint32_t count = mesh->GetVertexCount();
    // Handled apart because for colours the format picks the element type and dim is ignored.
    if (channel == kShaderChannelColor)
    {
        const bool bytes = format == kVertexFormatColor;
        ScriptingArrayPtr array = NewMeshArray(bytes ? kMeshArrayColor32 : kMeshArrayColor, count);
        // With no vertices the empty array is returned as it is, since there is no first element
        // to write to.
        if (array == nullptr || count == 0)
            return array;
        void* first = ScriptingArrayElementAddress(array, 0, bytes ? 4 : 16);
        if (bytes)
            mesh->GetColors32(static_cast<ColorRGBA32*>(first));
        else
            mesh->ReadChannel(kShaderChannelColor, 4, static_cast<float*>(first));
        return array;
    }
    // The range check comes before ReadChannel and covers dim too, as only two, three and four
    // floats have an array kind. Positions asked for with dim 4 come back with w = 1.
    if (channel < 0 || channel >= kShaderChannelCount || dim < 2 || dim > 4)
        return nullptr;
    const MeshArrayKind kind = dim == 4 ? kMeshArrayVector4 : dim == 3 ? kMeshArrayVector3 : kMeshArrayVector2;
    ScriptingArrayPtr array = NewMeshArray(kind, count);
    if (array != nullptr && count != 0)
        mesh->ReadChannel(channel, uint32_t(dim), static_cast<float*>(ScriptingArrayElementAddress(array, 0, ElementSizeOf(kind))));
    return array;
}

ScriptingBool Mesh_CUSTOM_HasChannel(ScriptingObjectPtr self, int32_t channel)
{
    Mesh* mesh = MeshSelf(self);
    return BoolToScriptingBool(mesh != nullptr && channel != -1 && mesh->GetVertexData().HasChannel(channel));
}

ScriptingArrayPtr Mesh_CUSTOM_GetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh)
{
    Mesh* mesh = MeshSelf(self);
    if (mesh == nullptr)
        return nullptr;
    // Temporary memory is enough, because IntArrayOf copies the values out before the list is
    // destroyed on return.
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    // -1 asks for the triangles of every sub-mesh in one list. Any other negative number becomes
    // the largest size_t, an index no sub-mesh has, and is left to the mesh to refuse.
    if (subMesh == -1)
        mesh->GetTriangles(triangles);
    else
        mesh->GetTriangles(triangles, subMesh < 0 ? size_t(-1) : size_t(subMesh));
    return IntArrayOf(triangles);
}

ScriptingArrayPtr Mesh_CUSTOM_GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh)
{
    Mesh* mesh = MeshSelf(self);
    if (mesh == nullptr)
        return nullptr;
    dynamic_array<int32_t> indices(kMemTempAlloc);
    // Unlike in GetTrianglesImpl, -1 has no special meaning here: sub-meshes can differ in
    // topology, so their raw indices are read one sub-mesh at a time.
    mesh->GetIndices(indices, subMesh < 0 ? size_t(-1) : size_t(subMesh));
    return IntArrayOf(indices);
}

void Mesh_CUSTOM_SetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingArrayPtr triangles, int32_t count,
                                  ScriptingBool calculateBounds)
{
    Mesh* mesh = MeshSelf(self);
    if (mesh == nullptr)
        return;
    const void* data = nullptr;
    // Runs before the sub-meshes are touched, so a wrong array type or count leaves the mesh as it
    // was.
    if (!CheckedMeshArray(*mesh, triangles, count, kMeshArrayInt, "triangles", data))
        return;
    const bool bounds = ScriptingBoolToBool(calculateBounds);
    const int32_t* indices = static_cast<const int32_t*>(data);
    // With a real index only that sub-mesh is replaced, and SetIndices does its own checks. -1
    // goes on to the path below, which replaces all of them.
    if (subMesh != -1)
    {
        mesh->SetIndices(subMesh < 0 ? size_t(-1) : size_t(subMesh), indices, uint32_t(count), kPrimitiveTriangles,
                         bounds);
        return;
    }
    // All sub-meshes become one, but only once the indices passed the
    // checks: a refused call keeps every sub-mesh.
    if (mesh->GetSubMeshCount() == 0)
        mesh->SetSubMeshCount(1, false);
    // The check needs sub-mesh 0 to exist, which is why a mesh with none was given one just above.
    if (!mesh->CheckIndices(0, indices, uint32_t(count), kPrimitiveTriangles))
        return;
    // The count is at least 1 here, so this can only shrink, and the bounds flag, which acts on
    // growth, has no effect. A mesh of three sub-meshes given 6 indices ends up with one sub-mesh
    // of two triangles.
    mesh->SetSubMeshCount(1, true);
    mesh->SetIndices(0, indices, uint32_t(count), kPrimitiveTriangles, bounds);
}

void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObjectPtr self, void* bounds)
{
    // The script passes its struct by reference and the bytes are read as an AABB, so the fields
    // of both types must keep the same layout.
    if (Mesh* mesh = MeshSelf(self))
        mesh->SetBounds(*static_cast<const AABB*>(bounds));
}

ScriptingBool Mesh_CUSTOM_get_canAccess(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshNewStyleSelf(self);
    // Reports the readable flag alone; the keep-vertices and keep-indices flags play no part.
    return BoolToScriptingBool(mesh != nullptr && mesh->IsReadable());
}

int32_t Mesh_CUSTOM_get_vertexCount(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshNewStyleSelf(self);
    // The cast cannot overflow, as a mesh holds at most 65535 vertices.
    return mesh != nullptr ? int32_t(mesh->GetVertexCount()) : 0;
}

int32_t Mesh_CUSTOM_get_subMeshCount(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshNewStyleSelf(self);
    return mesh != nullptr ? int32_t(mesh->GetSubMeshCount()) : 0;
}

void Mesh_CUSTOM_set_subMeshCount(ScriptingObjectPtr self, int32_t count)
{
    Mesh* mesh = MeshNewStyleSelf(self);
    if (mesh == nullptr)
        return;
    // Only negative counts are refused at this end. 0 is allowed and leaves the mesh without a
    // sub-mesh, the case SetTrianglesImpl has to repair before its check.
    if (count < 0)
    {
        LogBindingError("subMeshCount can't be set to negative value");
        return;
    }
    // Renderers address sub-meshes with 16 bits; a larger count would only
    // allocate gigabytes of empty sub-meshes.
    if (count > kMeshScriptMaxSubMeshCount)
    {
        LogBindingError(Format("subMeshCount can't be set above %d", kMeshScriptMaxSubMeshCount).c_str(),
                        mesh->GetInstanceID());
        return;
    }
    // Going from 1 to 3 adds two default sub-meshes and recalculates the bounds; going from 3 to 1
    // drops the indices of the last two and leaves the bounds.
    mesh->SetSubMeshCount(size_t(count), true);
}

void Mesh_CUSTOM_ClearImpl(ScriptingObjectPtr self, ScriptingBool keepVertexLayout)
{
    if (Mesh* mesh = MeshNewStyleSelf(self))
        mesh->Clear(ScriptingBoolToBool(keepVertexLayout));
}

void Mesh_CUSTOM_RecalculateBoundsImpl(ScriptingObjectPtr self)
{
    if (Mesh* mesh = MeshNewStyleSelf(self))
        mesh->RecalculateBounds();
}

void Mesh_CUSTOM_RecalculateNormalsImpl(ScriptingObjectPtr self)
{
    if (Mesh* mesh = MeshNewStyleSelf(self))
        mesh->RecalculateNormals();
}

void Mesh_CUSTOM_MarkDynamicImpl(ScriptingObjectPtr self)
{
    if (Mesh* mesh = MeshNewStyleSelf(self))
        mesh->MarkDynamic();
}

// Only logs. It does not look at the readable flag itself, so the script side decides when access
// is refused.
void Mesh_CUSTOM_PrintErrorCantAccessChannel(ScriptingObjectPtr self, int32_t channel)
{
    Mesh* mesh = MeshNewStyleSelf(self);
    if (mesh == nullptr)
        return;
    LogBindingError(Format("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled "
                           "in import settings)",
                           GetShaderChannelScriptName(channel), mesh->GetName())
                        .c_str());
}

// The items array of a List<T>: its first instance field. Anything that is
// not a generic list gives null.
ScriptingArrayPtr Mesh_CUSTOM_ExtractArrayFromList(ScriptingObjectPtr list)
{
    // A null list gives null without an exception, unlike the null receivers of the other entries.
    if (list == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptingObjectGetClass(list);
    const char* name = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
    if (name == nullptr || std::strcmp(name, "List`1") != 0)
        return nullptr;
    // int32_t stands in for whatever T is: only the array reference is read, and it sits in the
    // same place for every T. The array is as long as the list's capacity, not its size, so the
    // caller passes the real count separately, and CheckedMeshArray tests the true element class
    // when the array reaches a setter.
    return reinterpret_cast<vo::List<int32_t>*>(list)->_items;
}

// The cast drops the function's type, so the compiler cannot notice when a signature string and
// its function disagree. Change both together.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Most of the signatures leave out the receiver, although the function takes it as its first
// parameter; Internal_Create and ExtractArrayFromList list their object explicitly. Enums and
// System.Int32 arrive as int32_t, System.Boolean as ScriptingBool.
const ScriptingInternalCallEntry s_MeshEntries[] = {
    DOROD_ENTRY("DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)", Mesh_CUSTOM_Internal_Create),
    DOROD_ENTRY("DorodEngine.Mesh::SetArrayForChannelImpl(DorodEngine.Mesh/InternalShaderChannel,DorodEngine.Mesh/"
                "InternalVertexChannelType,System.Int32,System.Array,System.Int32)",
                Mesh_CUSTOM_SetArrayForChannelImpl),
    DOROD_ENTRY("DorodEngine.Mesh::GetAllocArrayFromChannelImpl(DorodEngine.Mesh/InternalShaderChannel,DorodEngine."
                "Mesh/InternalVertexChannelType,System.Int32)",
                Mesh_CUSTOM_GetAllocArrayFromChannelImpl),
    DOROD_ENTRY("DorodEngine.Mesh::HasChannel(DorodEngine.Mesh/InternalShaderChannel)", Mesh_CUSTOM_HasChannel),
    DOROD_ENTRY("DorodEngine.Mesh::GetTrianglesImpl(System.Int32)", Mesh_CUSTOM_GetTrianglesImpl),
    DOROD_ENTRY("DorodEngine.Mesh::GetIndicesImpl(System.Int32)", Mesh_CUSTOM_GetIndicesImpl),
    DOROD_ENTRY("DorodEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,System.Boolean)",
                Mesh_CUSTOM_SetTrianglesImpl),
    DOROD_ENTRY("DorodEngine.Mesh::INTERNAL_set_bounds(DorodEngine.Bounds&)", Mesh_CUSTOM_INTERNAL_set_bounds),
    DOROD_ENTRY("DorodEngine.Mesh::get_canAccess()", Mesh_CUSTOM_get_canAccess),
    DOROD_ENTRY("DorodEngine.Mesh::get_vertexCount()", Mesh_CUSTOM_get_vertexCount),
    DOROD_ENTRY("DorodEngine.Mesh::get_subMeshCount()", Mesh_CUSTOM_get_subMeshCount),
    DOROD_ENTRY("DorodEngine.Mesh::set_subMeshCount(System.Int32)", Mesh_CUSTOM_set_subMeshCount),
    DOROD_ENTRY("DorodEngine.Mesh::ClearImpl(System.Boolean)", Mesh_CUSTOM_ClearImpl),
    DOROD_ENTRY("DorodEngine.Mesh::RecalculateBoundsImpl()", Mesh_CUSTOM_RecalculateBoundsImpl),
    DOROD_ENTRY("DorodEngine.Mesh::RecalculateNormalsImpl()", Mesh_CUSTOM_RecalculateNormalsImpl),
    DOROD_ENTRY("DorodEngine.Mesh::MarkDynamicImpl()", Mesh_CUSTOM_MarkDynamicImpl),
    DOROD_ENTRY("DorodEngine.Mesh::PrintErrorCantAccessChannel(DorodEngine.Mesh/InternalShaderChannel)",
                Mesh_CUSTOM_PrintErrorCantAccessChannel),
    DOROD_ENTRY("DorodEngine.Mesh::ExtractArrayFromList(System.Object)", Mesh_CUSTOM_ExtractArrayFromList),
};
#undef DOROD_ENTRY
} // namespace

// The one function here visible outside the file. Scripts reach the others through the table it
// registers.
void RegisterInternalCalls_Mesh()
{
    // The count comes from the table itself, so a new row needs no change here.
    ScriptingAddInternalCalls(s_MeshEntries, sizeof(s_MeshEntries) / sizeof(s_MeshEntries[0]));
}
