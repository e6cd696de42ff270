/*
 * Gives scripts PNG encoding and image loading on textures. Each native resolves its script
 * arguments to a C++ texture and bytes, passes them to the matching ForScript function and turns
 * the answer back into a script value. Those two functions take no script objects, so C++ code can
 * call them directly. Scripts reach the natives through a name table that has to be registered
 * first; the module's lifecycle callbacks are registered separately.
 */
#include "Runtime/Graphics/ImageConversionBindings.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <cstring>

namespace
{
// static byte[] ImageConversion.EncodeToPNG(Texture2D tex): null when the
// encoder fails.
ScriptingArrayPtr ImageConversion_CUSTOM_EncodeToPNG(ScriptingObjectPtr tex)
{
    Texture2D* texture = ScriptingReceiverOrThrow<Texture2D>(tex);
    // A failed lookup still returns here after reporting its exception, so null must be caught
    // before the dereference below.
    if (texture == nullptr)
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!EncodeTextureToPNGForScript(*texture, bytes))
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(vo::corlib::Byte(), 1, bytes.size());
    // An empty vector has no bytes to copy and the new array then has no element 0 to address; a
    // null array is returned as it is.
    if (array != nullptr && !bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

// static bool ImageConversion.LoadImage(Texture2D tex, byte[] data, bool
// markNonReadable). A null array counts as no data (the fallback picture).
ScriptingBool ImageConversion_CUSTOM_LoadImage(ScriptingObjectPtr tex, ScriptingArrayPtr data,
                                               ScriptingBool markNonReadable)
{
    Texture2D* texture = ScriptingReceiverOrThrow<Texture2D>(tex);
    if (texture == nullptr)
        return BoolToScriptingBool(false);
    // Null and zero-length arrays both become a null pointer with count 0, so element 0 is
    // addressed only where it exists.
    const size_t count = data != nullptr ? ScriptingArrayLength(data) : 0;
    const uint8_t* bytes =
        count != 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    return BoolToScriptingBool(LoadImageForScript(*texture, bytes, count, ScriptingBoolToBool(markNonReadable)));
}

// The casts drop the function types, so the compiler cannot check these signatures against the
// script declarations; change both together.
const ScriptingInternalCallEntry s_ImageConversionEntries[] = {
    {"DorodEngine.ImageConversion::EncodeToPNG", reinterpret_cast<const void*>(&ImageConversion_CUSTOM_EncodeToPNG)},
    {"DorodEngine.ImageConversion::LoadImage", reinterpret_cast<const void*>(&ImageConversion_CUSTOM_LoadImage)},
};

// The module creates and destroys nothing of its own.
void InitializeImageConversionModule()
{
}

void ReservedImageConversionModule()
{
}

void CleanupImageConversionModule()
{
}
} // namespace

bool EncodeTextureToPNGForScript(Texture2D& texture, std::vector<uint8_t>& output)
{
    // Tested before encoding, so a refused texture leaves output untouched.
    if (!texture.IsReadable())
    {
        RaiseDorodException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
        return false;
    }
    return Texture2DEncodeTo(texture, output, kImageFilePNG, 0);
}

bool LoadImageForScript(Texture2D& texture, const uint8_t* data, size_t count, bool markNonReadable)
{
    // Read before the load, which can replace the format: a DXT5 texture may come out as ARGB32.
    const bool compress = IsDXTTextureFormat(texture.GetTextureFormat());
    return Texture2DLoadImage(texture, data, count, compress, markNonReadable);
}

void RegisterInternalCalls_ImageConversion()
{
    ScriptingAddInternalCalls(s_ImageConversionEntries,
                              sizeof(s_ImageConversionEntries) / sizeof(s_ImageConversionEntries[0]));
}

void RegisterImageConversionModule(ModuleLifecycleCallbacks& callbacks)
{
    // The initialize entry stands for all three, which are only added together here, so a second
    // call adds nothing.
    if (callbacks.initialize.IsRegistered(&InitializeImageConversionModule))
        return;
    callbacks.initialize.Register(&InitializeImageConversionModule);
    callbacks.reserved.Register(&ReservedImageConversionModule);
    callbacks.cleanup.Register(&CleanupImageConversionModule);
}
