// The image-conversion module's natives ("DorodEngine.ImageConversion") and
// its entries in the module lifecycle lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ModuleLifecycleCallbacks;
class Texture2D;

// What EncodeToPNG does with a resolved texture: an unreadable texture
// raises "Texture '<name>' is not readable, ..." in the calling script and
// answers false; otherwise Texture2DEncodeTo with the PNG kind. Main thread.
bool EncodeTextureToPNGForScript(Texture2D& texture, std::vector<uint8_t>& output);
// What LoadImage does with a resolved texture: the compress request is set
// when the texture holds DXT1 to DXT5, then Texture2DLoadImage. Main thread.
bool LoadImageForScript(Texture2D& texture, const uint8_t* data, size_t count, bool markNonReadable);

// Registers "DorodEngine.ImageConversion::EncodeToPNG" and
// "DorodEngine.ImageConversion::LoadImage". Main thread, at start-up.
void RegisterInternalCalls_ImageConversion();
// Adds the module's (empty) initialise, reserved and clean-up callbacks to
// callbacks, once. Main thread, before the engine starts its modules.
void RegisterImageConversionModule(ModuleLifecycleCallbacks& callbacks);
