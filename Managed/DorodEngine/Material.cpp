/*
 * Gives managed code the engine's materials: creation, shader, properties, passes and keywords. A
 * property named by a string is first turned into an id by Shader's PropertyToID, and then the id
 * overload or an Impl method makes the native call. The colour and main texture accessors take the
 * same path with fixed names. No value is cached here, so each read asks the engine. Native
 * functions are found by their full managed signature, and those strings must match the engine's
 * names exactly.
 */
#include "Managed/DorodEngine/Material.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
// Every overload that takes a property name resolves it here. Code that sets one property often
// can keep the id and call the int32 overloads, which skip this lookup.
int32_t MaterialPropertyID(vo::Vo2ZozString* name)
{
    return Shader_o::PropertyToID(name);
}
// The id is asked for on each use and not kept, so reading color and then writing it looks the
// name up twice.
int32_t MaterialMainColorID()
{
    return Shader_o::PropertyToID(VO_LITERAL("_Color"));
}
// A shader that names its main texture otherwise is not reached through the mainTexture accessors;
// the overloads taking a name or id serve there.
int32_t MaterialMainTextureID()
{
    return Shader_o::PropertyToID(VO_LITERAL("_MainTex"));
}
} // namespace

// Passes the object under construction to the engine, which creates the material for it.
void Material_o::Constructor(Shader_o* shader)
{
    Internal_CreateWithShader(this, shader);
}

void Material_o::Constructor(Material_o* source)
{
    Internal_CreateWithMaterial(this, source);
}

Material_o* NewMaterial(Shader_o* shader)
{
    auto* material = static_cast<Material_o*>(vo::ObjectNewChecked(Material_o::vo_Class()));
    // Constructor is overloaded, so the cast picks the one that takes a shader; without it the
    // template argument would be ambiguous.
    vo::ConstructorThunk<static_cast<void (Material_o::*)(Shader_o*)>(&Material_o::Constructor)>::Call(material,
                                                                                                       shader);
    return material;
}

Material_o* NewMaterialCopy(Material_o* source)
{
    auto* material = static_cast<Material_o*>(vo::ObjectNewChecked(Material_o::vo_Class()));
    // The same cast, here picking the overload that copies a material.
    vo::ConstructorThunk<static_cast<void (Material_o::*)(Material_o*)>(&Material_o::Constructor)>::Call(material,
                                                                                                         source);
    return material;
}

// self is an ordinary parameter, so the signature string lists it. The strings of instance methods
// such as set_shader leave the object out, though it is still passed first.
void Material_o::Internal_CreateWithShader(Material_o* self, Shader_o* shader)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::Internal_CreateWithShader(DorodEngine.Material,"
                             "DorodEngine.Shader)")(self, shader);
}

void Material_o::Internal_CreateWithMaterial(Material_o* self, Material_o* source)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::Internal_CreateWithMaterial(DorodEngine.Material,"
                             "DorodEngine.Material)")(self, source);
}

Shader_o* Material_o::get_shader()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    // The cast checks nothing at run time; it relies on the engine answering with a Shader or
    // null.
    return static_cast<Shader_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Material::get_shader()")(this));
}

void Material_o::set_shader(Shader_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::set_shader(DorodEngine.Shader)")(this, value);
}

Color_v Material_o::get_color()
{
    return GetColor(MaterialMainColorID());
}
void Material_o::set_color(Color_v value)
{
    SetColor(MaterialMainColorID(), value);
}
Texture_o* Material_o::get_mainTexture()
{
    return GetTexture(MaterialMainTextureID());
}
void Material_o::set_mainTexture(Texture_o* value)
{
    SetTexture(MaterialMainTextureID(), value);
}
Vector2_v Material_o::get_mainTextureOffset()
{
    return GetTextureOffset(MaterialMainTextureID());
}
void Material_o::set_mainTextureOffset(Vector2_v value)
{
    SetTextureOffset(MaterialMainTextureID(), value);
}

// Both overloads end in SetFloatImpl, and SetInt is built the same way. For the struct values
// further down, such as colours, the string overload calls the int32 one, which makes the native
// call itself.
void Material_o::SetFloat(vo::Vo2ZozString* propertyName, float value)
{
    SetFloatImpl(MaterialPropertyID(propertyName), value);
}
void Material_o::SetFloat(int32_t nameID, float value)
{
    SetFloatImpl(nameID, value);
}
void Material_o::SetInt(vo::Vo2ZozString* propertyName, int32_t value)
{
    SetIntImpl(MaterialPropertyID(propertyName), value);
}
void Material_o::SetInt(int32_t nameID, int32_t value)
{
    SetIntImpl(nameID, value);
}

void Material_o::SetColor(vo::Vo2ZozString* propertyName, Color_v color)
{
    SetColor(MaterialPropertyID(propertyName), color);
}
// The signature takes Color&, so the address of the parameter is passed. That is this function's
// own copy: the caller's colour cannot change, and the address is valid only during the call.
void Material_o::SetColor(int32_t nameID, Color_v color)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::INTERNAL_CALL_SetColorImpl(DorodEngine.Material,System.Int32,"
                             "DorodEngine.Color&)")(this, nameID, &color);
}
void Material_o::SetVector(vo::Vo2ZozString* propertyName, Vector4_v vector)
{
    SetVector(MaterialPropertyID(propertyName), vector);
}
// Sent by address as in SetColor, but to a native function of its own.
void Material_o::SetVector(int32_t nameID, Vector4_v vector)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Vector4_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::INTERNAL_CALL_SetVectorImpl(DorodEngine.Material,System.Int32,"
                             "DorodEngine.Vector4&)")(this, nameID, &vector);
}
void Material_o::SetMatrix(vo::Vo2ZozString* propertyName, Matrix4x4_v matrix)
{
    SetMatrix(MaterialPropertyID(propertyName), matrix);
}
// Hands over the address of its by-value copy, as SetColor does.
void Material_o::SetMatrix(int32_t nameID, Matrix4x4_v matrix)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Matrix4x4_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::INTERNAL_CALL_SetMatrixImpl(DorodEngine.Material,System.Int32,"
                             "DorodEngine.Matrix4x4&)")(this, nameID, &matrix);
}
void Material_o::SetTexture(vo::Vo2ZozString* propertyName, Texture_o* texture)
{
    SetTextureImpl(MaterialPropertyID(propertyName), texture);
}
// A texture is already a reference, so it needs no address step and both overloads can share
// SetTextureImpl.
void Material_o::SetTexture(int32_t nameID, Texture_o* texture)
{
    SetTextureImpl(nameID, texture);
}
void Material_o::SetBuffer(vo::Vo2ZozString* propertyName, ComputeBuffer_o* buffer)
{
    SetBufferImpl(MaterialPropertyID(propertyName), buffer);
}
void Material_o::SetBuffer(int32_t nameID, ComputeBuffer_o* buffer)
{
    SetBufferImpl(nameID, buffer);
}
void Material_o::SetTextureOffset(vo::Vo2ZozString* propertyName, Vector2_v offset)
{
    SetTextureOffset(MaterialPropertyID(propertyName), offset);
}
// Sets the offset alone and leaves the scale out of the call, although reading fetches the two
// together.
void Material_o::SetTextureOffset(int32_t nameID, Vector2_v offset)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl(DorodEngine.Material,"
                             "System.Int32,DorodEngine.Vector2&)")(this, nameID, &offset);
}

Color_v Material_o::GetColor(vo::Vo2ZozString* propertyName)
{
    return GetColor(MaterialPropertyID(propertyName));
}
// The native function returns nothing and writes the colour through its last parameter.
// InternalCallWithResult supplies that parameter, which is why only the object and the id are
// passed here, and returns what was written.
Color_v Material_o::GetColor(int32_t nameID)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Color_v*);
    return InternalCallWithResult<Color_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Material::INTERNAL_CALL_GetColorImpl(DorodEngine.Material,System.Int32,"
                                 "DorodEngine.Color&)"),
        static_cast<vo::Vo2ZozObject*>(this), nameID);
}
Texture_o* Material_o::GetTexture(vo::Vo2ZozString* propertyName)
{
    return GetTextureImpl(MaterialPropertyID(propertyName));
}
Texture_o* Material_o::GetTexture(int32_t nameID)
{
    return GetTextureImpl(nameID);
}
Vector2_v Material_o::GetTextureOffset(vo::Vo2ZozString* propertyName)
{
    return GetTextureOffset(MaterialPropertyID(propertyName));
}
Vector2_v Material_o::GetTextureOffset(int32_t nameID)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Vector4_v*);
    // One native call reads both values, packed as scale in x and y and offset in z and w.
    const Vector4_v scaleAndOffset = InternalCallWithResult<Vector4_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl("
                                 "DorodEngine.Material,System.Int32,DorodEngine.Vector4&)"),
        static_cast<vo::Vo2ZozObject*>(this), nameID);
    // With a scale of (2, 3) and an offset of (0.5, 0.25) the vector is (2, 3, 0.5, 0.25), and
    // this gives (0.5, 0.25).
    return Vector2_v{scaleAndOffset.z, scaleAndOffset.w};
}
bool Material_o::HasProperty(vo::Vo2ZozString* propertyName)
{
    return HasProperty(MaterialPropertyID(propertyName));
}
bool Material_o::HasProperty(int32_t nameID)
{
    // Booleans come back from the engine as int32, so the native type says so and FromInternalBool
    // makes the bool.
    typedef int32_t (*Native)(vo::Vo2ZozObject*, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Material::HasProperty(System.Int32)")(this, nameID));
}

int32_t Material_o::get_passCount()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Material::get_passCount()")(this);
}
// pass is an index, so with a pass count of 2 the values are 0 and 1. The range is left to the
// engine, whose answer is returned.
bool Material_o::SetPass(int32_t pass)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Material::SetPass(System.Int32)")(this, pass));
}
// Keywords are not properties: they go to the engine as strings and never through PropertyToID.
void Material_o::EnableKeyword(vo::Vo2ZozString* keyword)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::EnableKeyword(System.String)")(this, keyword);
}
void Material_o::DisableKeyword(vo::Vo2ZozString* keyword)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::DisableKeyword(System.String)")(this, keyword);
}

// The Impl methods from here on are where the string and id overloads meet, so they take ids
// alone.
void Material_o::SetFloatImpl(int32_t nameID, float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::SetFloatImpl(System.Int32,System.Single)")(this, nameID, value);
}
// The value crosses as an int32 and not through SetFloatImpl, so a large one such as 16777217,
// which a float cannot hold exactly, reaches the engine whole.
void Material_o::SetIntImpl(int32_t nameID, int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::SetIntImpl(System.Int32,System.Int32)")(this, nameID, value);
}
// A null texture is passed on as it is, with no test on this side.
void Material_o::SetTextureImpl(int32_t nameID, Texture_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::SetTextureImpl(System.Int32,DorodEngine.Texture)")(this, nameID,
                                                                                                        value);
}
void Material_o::SetBufferImpl(int32_t nameID, ComputeBuffer_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Material::SetBufferImpl(System.Int32,DorodEngine.ComputeBuffer)")(
        this, nameID, value);
}
// The cast is unchecked, as in get_shader: the engine must answer with a Texture or null, and a
// caller that wants a derived type has to test for it.
Texture_o* Material_o::GetTextureImpl(int32_t nameID)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, int32_t);
    return static_cast<Texture_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Material::GetTextureImpl(System.Int32)")(this, nameID));
}
} // namespace DorodEngine
