#include "Managed/DorodEngine/Mesh.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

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
    Debug_LogError(VO_LITERAL("The uv index is invalid (must be in [0..3])"));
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
    METHOD(SetUVs, Mesh_SetUVs, vo::kMethodPublic)
VO_DEFINE_CLASS(Mesh_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Mesh", Object_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_MESH_METHODS, nullptr)
} // namespace DorodEngine
