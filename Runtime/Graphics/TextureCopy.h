// GPU copies between textures (Graphics.CopyTexture): a whole texture, one
// element with all its mips, one element and mip, and a region of one
// element and mip. Each validates its arguments (one logged error and false
// on the first failed rule), mirrors the copy into the readable pixels when
// both textures hold them, then asks the device to copy. Main thread.
#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

class Texture;

bool CopyTexture(Texture* source, Texture* destination);
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip);
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int srcX, int srcY, int srcWidth,
                       int srcHeight, Texture* destination, int destinationElement, int destinationMip, int dstX,
                       int dstY);

// The shared checks, each logging its one message.
bool CheckCopyTextureNotNull(const Texture* source, const Texture* destination);
bool ValidateCopyTextureElementMip(const Texture* source, int sourceElement, int sourceMip, const Texture* destination,
                                   int destinationElement, int destinationMip);

// The readable pixels of one element of texture: its first byte, the bytes
// from there to the end of the texture's data, and the format; null and -1
// for a texture without readable pixels. forWriting makes the pixels the
// texture's own first (an upload may still share them).
struct TextureElementData
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
    TextureFormat format = -1;
};
TextureElementData GetTextureReadableElementData(Texture* texture, int element, bool forWriting);
