// DorodEngine.ImageConversion: textures to and from encoded image files,
// through the engine's natives "DorodEngine.ImageConversion::EncodeToPNG"
// and "DorodEngine.ImageConversion::LoadImage".
#pragma once

#include "Managed/DorodEngine/ImageConversionModule/ImageConversionModule.h"
#include "Managed/DorodEngine/Texture2D.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(ImageConversion, vo::Object_o, kImageConversionModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    // The texture's pixels as a PNG file image, a new byte array; null when the
    // engine cannot encode them. A texture that is not readable raises.
    NO_CTOR(),
    STATIC_METHOD(Public, vo::Array<uint8_t>*, EncodeToPNG, (Texture2D_o* tex)),
    // Decodes a PNG or JPEG file image into the texture, which takes the
    // image's size; markNonReadable drops the texture's CPU copy afterwards.
    // False when the data is no image the engine can decode (the texture then
    // holds the engine's fallback picture).
    STATIC_METHOD(Public, bool, LoadImage, (Texture2D_o* tex, vo::Array<uint8_t>* data, bool markNonReadable)));
} // namespace DorodEngine
