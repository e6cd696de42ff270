// DorodEngine.ImageConversion: textures to and from encoded image files,
// through the engine's natives "DorodEngine.ImageConversion::EncodeToPNG"
// and "DorodEngine.ImageConversion::LoadImage".
#pragma once

#include "Managed/DorodEngine/Texture2D.h"

namespace DorodEngine
{
struct ImageConversion_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// The texture's pixels as a PNG file image, a new byte array; null when the
// engine cannot encode them. A texture that is not readable raises.
vo::Array<uint8_t>* ImageConversion_EncodeToPNG(Texture2D_o* tex);
// Decodes a PNG or JPEG file image into the texture, which takes the
// image's size; markNonReadable drops the texture's CPU copy afterwards.
// False when the data is no image the engine can decode (the texture then
// holds the engine's fallback picture).
bool ImageConversion_LoadImage(Texture2D_o* tex, vo::Array<uint8_t>* data, bool markNonReadable);
} // namespace DorodEngine
