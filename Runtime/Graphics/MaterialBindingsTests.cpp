// The material natives' registration and the texture resolver it installs:
// a material's saved texture reference binds the texture's own source.
#include "Runtime/Graphics/MaterialBindings.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Covers registration first, then follows one saved texture id through the resolver into a shader
// property sheet.
TEST(MaterialBindings, RegistrationInstallsTheResolverAndEveryNative)
{
    StartEngineClassesForTests();
    // Cleared first, so the check below can pass only if the registration call installed the
    // resolver.
    SetMaterialTextureResolver(nullptr);
    RegisterInternalCalls_Material();
    EXPECT_EQ(GetMaterialTextureResolver(), &FillMaterialTextureSource);
    // The names are written out by hand, so a native added to Material's table has to be added
    // here too. The property block natives are not looked up.
    for (const char* name :
         {"get_shader", "set_shader", "SetFloatImpl", "SetIntImpl", "INTERNAL_CALL_SetColorImpl",
          "INTERNAL_CALL_SetVectorImpl", "INTERNAL_CALL_SetMatrixImpl", "SetTextureImpl", "SetBufferImpl",
          "INTERNAL_CALL_GetColorImpl",
          "GetTextureImpl", "INTERNAL_CALL_GetTextureScaleAndOffsetImpl", "INTERNAL_CALL_SetTextureOffsetImpl",
          "HasProperty", "get_passCount", "SetPass", "Internal_CreateWithShader", "Internal_CreateWithMaterial",
          "EnableKeyword", "DisableKeyword"})
    {
        const std::string signature = std::string("DorodEngine.Material::") + name;
        EXPECT_NE(ScriptingResolveInternalCall(signature.c_str()), nullptr) << signature;
    }

    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
    GfxDeviceNull device;
    // In place before InitTexture, and cleared at the end of the test because device is a local
    // variable.
    SetGfxDevice(&device);
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0));
    ShaderTextureSource expected;
    // What the texture says about itself is the reference that the sheet's value is compared with
    // below.
    texture->FillShaderTextureSource(expected);

    FastPropertyName name;
    name.Init("_MainTex");
    ShaderPropertySheet sheet(kMemShader);
    // The sheet starts with _MainTex declared but without a texture, so a source found there later
    // must have come from the assignment.
    sheet.AddTextureProperty(TexturePropertyName(name.index), nullptr);
    DorodPropertySheet saved;
    // Only the instance id is saved here. Turning it into a texture id and dimension is the
    // resolver's work, so these checks fail if it is not called.
    saved.GetTexEnv(name.index).m_Texture.id = texture->GetInstanceID();
    saved.AssignDefinedPropertiesTo(sheet);
    ShaderTextureValue value;
    ASSERT_TRUE(sheet.FindTexture(name.index, value));
    EXPECT_EQ(value.textureID, expected.textureID);
    EXPECT_EQ(value.dimension, expected.dimension);
    // The texel size of the 8 x 4 texture, not the (1, 1, 1, 1) of none.
    FastPropertyName texelSize;
    texelSize.Init("_MainTex_TexelSize");
    const int texel = sheet.FindPropertyIndex(texelSize.index, kShaderPropVector);
    // Stops the test here if the property is missing, before the index is used to read its data.
    ASSERT_GE(texel, 0);
    float size[4];
    std::memcpy(size, sheet.GetValueData(texel), sizeof(size));
    // The vector holds 1/width first and the plain width and height in its last two places, so 8 x
    // 4 gives 0.125, then 8 and 4 at the end.
    EXPECT_FLOAT_EQ(size[0], 1.0f / 8);
    EXPECT_EQ(size[2], 8.0f);
    EXPECT_EQ(size[3], 4.0f);

    // Not a texture, or nothing at all: no source.
    ShaderTextureSource none;
    // A live object of the wrong type: the id resolves, but not to a texture.
    Material* material = Material::CreateEmpty(4, kMemMaterial);
    EXPECT_FALSE(FillMaterialTextureSource(material->GetInstanceID(), none));
    EXPECT_FALSE(FillMaterialTextureSource(InstanceID(0x3FFFFFF4), none));
    DestroySingleObject(material);
    // The texture goes while the device is still installed; only then is the device taken away.
    DestroySingleObject(texture);
    SetGfxDevice(nullptr);
}
} // namespace
