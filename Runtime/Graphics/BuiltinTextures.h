// The engine's own small textures, generated in code once at graphics
// start-up: plain colours, a flat normal map, lighting lookup tables, random
// rotations, dither masks and one neutral default texture per dimension.
// They are the defaults of shader texture properties and the values of the
// device's builtin texture parameters ("white", "bump", "_DitherMaskLOD2D"
// ...), carry hide flags and live until the process exits.
//
// Main thread only; the getters read plain globals.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Texture;
class Texture2D;
class Cubemap;
struct ShaderTextureValue;

// Creates every builtin texture, the default texture tables and the device's
// builtin texture parameters, once (later calls do nothing). Needs the
// graphics device: without one it does nothing and a later call creates
// them. Called from the render settings' class post-initialisation.
void CreateBuiltinTextures();
bool AreBuiltinTexturesCreated();

// The texture objects (null before creation).
Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
Cubemap* GetBuiltinBlackCubeTexture();
TextureID GetBuiltinBlackTextureID();
TextureID GetBuiltinBlackCubeTextureID();

namespace BuiltinTextures
{
// The default texture id of a texture dimension (0 none .. 6 cube array); 0
// before creation, outside 0..6, and for kinds the device lacks. Installed
// as the device's default-texture function (SetDefaultTextureIDFunction).
TextureID GetDefaultTextureID(int dimension);
} // namespace BuiltinTextures

// The default texture property value ("default TexEnvs") of a dimension;
// null outside 0..6.
const ShaderTextureValue* GetDefaultTexEnv(int dimension);

// 1 / (1 + 25 t), faded linearly to 0 between t = 0.64000005 and 1; 0 past 1.
double LightAttenuationFalloff(double t);

// One created builtin texture as it was made, for tests and tools: the
// object (null for the volume, 2D array and cube-array textures, which are
// device textures without objects while those classes keep no pixels of
// their own), its device id and dimension, sizes (depth: slices, 6 faces or
// the volume depth), format, stored colour space and hide flags, and the
// generated pixel bytes in upload order (every mip level of DorodRed).
struct BuiltinTextureRecord
{
    const char* name;
    Texture* texture;
    TextureID textureID;
    int dimension;
    int width;
    int height;
    int depth;
    TextureFormat format;
    int colorSpace;
    int hideFlags;
    const uint8_t* pixels;
    size_t pixelBytes;
};
// The created textures in the order they were finished (uploaded); empty
// before creation.
std::vector<BuiltinTextureRecord> GetBuiltinTextureRecords();

// Destroys every builtin texture and returns to the state before creation,
// the random rotations' seed included, so that a test can create them again
// on a device with other capabilities. Not used by the player.
void DestroyBuiltinTexturesForTests();
