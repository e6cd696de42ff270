#include "Runtime/Graphics/TextureBindings.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cstdint>

namespace
{
// The awake mode of objects that code (not a load) made.
const int kTextureCreatedFromCodeAwakeMode = 4;

// static Texture2D.Internal_Create(Texture2D self, int width, int height,
// TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex): self
// becomes the new texture's wrapper.
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format,
                                      ScriptingBool mipmap, ScriptingBool linear, void* nativeTexture)
{
    Texture2D* texture = CreateTexture2DFromScript(width, height, format, ScriptingBoolToBool(mipmap),
                                                   ScriptingBoolToBool(linear), nativeTexture);
    if (texture != nullptr)
        ConnectScriptingWrapper(self, texture);
}

const ScriptingInternalCallEntry s_TextureEntries[] = {
    {"DorodEngine.Texture2D::Internal_Create", reinterpret_cast<const void*>(&Texture2D_CUSTOM_Internal_Create)},
};
} // namespace

Texture2D* CreateTexture2DFromScript(int width, int height, TextureFormat format, bool mipChain, bool linear,
                                     void* nativeTexture)
{
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject,
                        kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->InitTexture(width, height, format, mipChain ? Texture2D::kMipmapMask : 0, 1, -1, nativeTexture,
                              kTexDim2D))
    {
        // Nothing half-made stays registered for a wrapper to find.
        DestroyObjectHighLevel(texture);
        RaiseDorodException("Failed to create texture because of invalid parameters.");
        return nullptr;
    }
    texture->SetStoredColorSpace(linear ? 0 : 1);
    texture->AwakeAfterLoad(kTextureCreatedFromCodeAwakeMode);
    return texture;
}

void RegisterInternalCalls_Textures()
{
    ScriptingAddInternalCalls(s_TextureEntries, sizeof(s_TextureEntries) / sizeof(s_TextureEntries[0]));
}
