/*
 * Registers a texture class that has no pixels of its own and, at destruction, takes its id out of
 * the device's native texture map before the base clean-up runs.
 */
#include "Runtime/Graphics/LowerResBlitTexture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"

DOROD_IMPLEMENT_OBJECT(LowerResBlitTexture)

LowerResBlitTexture::LowerResBlitTexture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    // The native record under the id is the display's; only the entry goes.
    if (GfxDevice* device = GetGfxDevice())
    {
        // An id that was never assigned has no entry to remove, and without a device there is no
        // map.
        if (GetTextureID().IsValid())
            device->UnregisterNativeTexture(GetTextureID());
    }
    Super::CleanupBeforeDestroy();
}

void RegisterClass_LowerResBlitTexture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LowerResBlitTexture>(1480428607, "LowerResBlitTexture", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
