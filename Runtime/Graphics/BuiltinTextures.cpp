/*
 * Builds the small textures that shaders fall back on or look values up in, once per device, and
 * keeps them in one static state. Those with a pixel-holding class become hidden objects filled by
 * per-pixel generators; volume, array and cube-array kinds are uploaded straight to the device
 * from bytes in that state. Each one is also entered in a record list, which the teardown walks to
 * destroy them. Creation ends by copying the texture ids into the device's builtin shader values
 * and installing the per-dimension defaults, so the textures have to exist before that step.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The first value goes on textures made through BeginTexture2D, the second on cube maps, the
// dither mask and the records of device-only textures. They differ in one bit, 64.
const int kHideFlagsBuiltin = 125;
const int kHideFlagsBuiltinKind = 61;
const int kTexFormatR16 = 9;
// The awake mode of objects that code (not a load) made.
const int kCreatedFromCodeAwakeMode = 4;
// Shader-model bits of GraphicsCaps::shaderCaps.
const uint32_t kShaderCaps2DArray = 0x400;
const uint32_t kShaderCapsCubeArray = 0x2000;

// The generator of DorodRandomRotation: xorshift128 from seed 0, each word
// previous x 1812433253 + 1.
struct XorShift128
{
    // The state starts the same in each fresh BuiltinState, which makes the random rotation
    // texture reproducible. The first call has x = 0, so t is 0 and the result is w ^ (w >> 19) =
    // 0x714AC516.
    uint32_t x = 0;
    uint32_t y = 1;
    uint32_t z = 1812433254u;
    uint32_t w = 1900727103u;

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// Owns what creation makes. The records point into the pixel arrays at its end, so the state must
// stay at one address for as long as the records are in use.
struct BuiltinState
{
    bool created = false;
    XorShift128 random;
    Texture2D* normalMap = nullptr;
    Texture2D* white = nullptr;
    Texture2D* black = nullptr;
    Texture2D* randomRotation = nullptr;
    Texture2D* red = nullptr;
    Texture2D* grey = nullptr;
    Texture2D* grayscaleRamp = nullptr;
    Texture2D* halo = nullptr;
    Texture2D* attenuation = nullptr;
    Cubemap* blackCube = nullptr;
    Texture2D* default2D = nullptr;
    // The volume, array and cube-array textures are device textures without
    // objects while those classes keep no pixels of their own: the player's
    // objects are then the same whichever kinds the device has.
    TextureID default3D;
    TextureID default2DArray;
    TextureID defaultCubeArray;
    Cubemap* defaultCube = nullptr;
    Texture2D* ditherMask2D = nullptr;
    TextureID ditherMask3D;
    Texture2D* nhxRoughness = nullptr;
    // Indexed by texture dimension, 0 to 6. An entry stays an invalid id when the device lacks
    // that kind or its creation failed.
    TextureID defaultIDs[7];
    ShaderTextureValue defaultTexEnvs[7];
    // In creation order. A record with a null texture stands for a device-only texture, which the
    // teardown frees by id.
    std::vector<BuiltinTextureRecord> records;

    // The pixels of the kinds whose classes keep none of their own yet.
    uint8_t default3DPixels[4] = {};
    uint8_t default2DArrayPixels[4] = {};
    uint8_t defaultCubeArrayPixels[24] = {};
    uint8_t ditherMask3DPixels[256] = {};

    BuiltinState()
    {
        for (ShaderTextureValue& value : defaultTexEnvs)
            value = ShaderTextureValue{TextureID(), kTexDimNone, kTexDimAny, 0, -1, -1, -1, -1};
    }
};

BuiltinState s_State;

const uint8_t kGrey128[4] = {128, 128, 128, 128};

// Gets the address of the pixel's first byte and must write exactly the bytes of the format it is
// paired with: SolidPixel writes four and needs a 4-byte format, HaloPixel writes one and needs
// Alpha8.
typedef void (*PixelGenerator)(uint8_t* pixel, int x, int y, int width, int height);
typedef uint16_t (*Pixel16Generator)(int x, int y, int width, int height);

// The pixel pointer is stored as given, without a copy, so callers pass memory that outlives the
// record: an object's own image data or an array in s_State, not a local buffer.
void AddRecord(const char* name, Texture* texture, TextureID id, int dimension, int width, int height, int depth,
               TextureFormat format, int colorSpace, int hideFlags, const uint8_t* pixels, size_t bytes)
{
    s_State.records.push_back(BuiltinTextureRecord{name, texture, id, dimension, width, height, depth, format,
                                                   colorSpace, hideFlags, pixels, bytes});
}

// The dimension comes from the caller and not from the texture, because cube maps are recorded
// through here as well.
void AddTexture2DRecord(const char* name, Texture2D* texture, int dimension, int depth)
{
    const TextureImageData* data = texture->GetImageData();
    AddRecord(name, texture, texture->GetTextureID(), dimension, texture->GetDataWidth(), texture->GetDataHeight(),
              depth, texture->GetTextureFormat(), texture->GetStoredColorSpace(), texture->GetHideFlags(),
              data != nullptr ? data->GetImageData(0) : nullptr,
              data != nullptr ? size_t(data->GetPixelByteCount()) : 0);
}

template <class T> T* CreateFromCode()
{
    T* object = static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (object == nullptr)
        return nullptr;
    // An object made in code has no loaded data to fill it, so it gets its default values from
    // Reset before it is awakened.
    object->Reset();
    object->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
    return object;
}

void SetWrapClamp(Texture& texture)
{
    GLTextureSettings& settings = texture.GetSettingsForWriting();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture.ApplySamplerSettings();
}

// Null when the texture has no image data; the callers then skip the fill but still apply and
// record the texture.
uint8_t* FirstImagePixels(Texture2D& texture)
{
    TextureImageData* data = texture.GetImageDataForWriting();
    return data != nullptr ? data->GetImageData(0) : nullptr;
}

// Created, hidden and initialised; colour space, name and no anisotropy.
Texture2D* BeginTexture2D(const char* name, int width, int height, TextureFormat format, bool sRGB, bool mips)
{
    Texture2D* texture = CreateFromCode<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideFlagsBuiltin);
    texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, nullptr, kTexDim2D);
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    texture->SetName(name);
    texture->GetSettingsForWriting().m_Aniso = 0;
    return texture;
}

// Runs after the pixels are written: Apply works on the finished contents, and the record takes
// the pixel pointer and byte count as they are afterwards.
void FinishTexture2D(const char* name, Texture2D* texture, bool mips)
{
    texture->Apply(mips, false);
    AddTexture2DRecord(name, texture, kTexDim2D, 1);
}

// Calls the generator row by row from y = 0, and x by x within a row. RandomRotationPixel depends
// on that order, since each call draws the next random number. Returns null if the object cannot
// be made, and then leaves no record.
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  PixelGenerator generator, bool sRGB, bool mips)
{
    Texture2D* texture = BeginTexture2D(name, width, height, format, sRGB, mips);
    if (texture == nullptr)
        return nullptr;
    // Packed pixels, rows one after the other, from y = 0 and x = 0.
    if (uint8_t* pixels = FirstImagePixels(*texture))
    {
        const int bytesPerPixel = GetBytesPerPixel(format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                generator(pixels + (size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel), x, y, width,
                          height);
    }
    FinishTexture2D(name, texture, mips);
    return texture;
}

// The 16-bit counterpart, always linear and without mips. The generator returns the value and the
// loop stores it in the machine's byte order, with memcpy so that the byte pointer needs no
// alignment.
Texture2D* CreateBuiltinTexture2D16(const char* name, int width, int height, Pixel16Generator generator)
{
    Texture2D* texture = BeginTexture2D(name, width, height, kTexFormatR16, false, false);
    if (texture == nullptr)
        return nullptr;
    if (uint8_t* pixels = FirstImagePixels(*texture))
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint16_t value = generator(x, y, width, height);
                std::memcpy(pixels + (size_t(y) * size_t(width) + size_t(x)) * 2, &value, 2);
            }
    }
    FinishTexture2D(name, texture, false);
    return texture;
}

// ---- Pixel generators ----------------------------------------------------------

template <uint8_t R, uint8_t G, uint8_t B, uint8_t A> void SolidPixel(uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

// Clamped to 0..1, then v x 255 + 0.5 truncated.
uint8_t UnitToByte(float value)
{
    value = std::min(std::max(value, 0.0f), 1.0f);
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Stores a random 2D rotation as cos, -sin, sin, cos, each moved from -1..1 to 0..1. For the first
// pixel the masked random number is 4900118, the angle about 3.670 radians, the cosine about
// -0.863 and the sine about -0.504, which gives the bytes 17, 192, 63, 17.
void RandomRotationPixel(uint8_t* pixel, int, int, int, int)
{
    // These are the bits of the float just above 2^-23. Multiplying the 23 random bits by it gives
    // a fraction of a turn from 0 up to 1, and the largest input, 0x7FFFFF, rounds to exactly 1.
    uint32_t bits = 0x34000001u;
    float unit;
    std::memcpy(&unit, &bits, sizeof(unit));
    const float twoPi = 6.28318530717958647692f;
    const float angle = float(s_State.random.Next() & 0x7FFFFFu) * unit * twoPi;
    // The sine and cosine of the single-precision angle, rounded to single
    // precision.
    const float s = float(std::sin(double(angle)));
    const float k = float(std::cos(double(angle)));
    pixel[0] = UnitToByte(k * 0.5f + 0.5f);
    pixel[1] = UnitToByte(0.5f - s * 0.5f);
    pixel[2] = UnitToByte(s * 0.5f + 0.5f);
    pixel[3] = pixel[0];
}

void GrayscaleRampPixel(uint8_t* pixel, int x, int, int, int)
{
    // Sets all four channels to the column number. memset keeps only the low byte of x, so the
    // ramp covers 0 to 255 once because the texture is 256 wide.
    std::memset(pixel, x, 4);
}

// A round spot that fades with the squared distance from the centre. The half-pixel offset keeps
// it symmetric: at width 64, columns 0 and 63 give u = -0.984 and 0.984. The corners have d above
// 1, which is cut to 1 and yields 0, while the four middle pixels yield 255.
void HaloPixel(uint8_t* pixel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const double u = (x - halfWidth + 0.5) / halfWidth;
    const double v = (y - halfHeight + 0.5) / halfHeight;
    const double d = std::min(u * u + v * v, 1.0);
    pixel[0] = static_cast<uint8_t>((1.0 - d) * 255.0 + 0.5);
}

// Returns the value already scaled and with 0.5 added, so the caller's cast rounds it. With width
// 1024, x = 512 gives t = 0.5, a falloff of 1 / 13.5 and, at scale 255, 19.39, stored as 19.
double AttenuationTexel(int x, int width, double scale)
{
    // The curve is still slightly above zero at the last column (about 7 of 65535 at width 1024).
    // Forcing it to 0 matters because the texture is clamped: coordinates past the end read this
    // texel, and light would otherwise never quite end.
    if (x >= width - 1)
        return 0.0;
    return LightAttenuationFalloff(double(x) / double(width)) * scale + 0.5;
}

void AttenuationPixel8(uint8_t* pixel, int x, int, int width, int)
{
    pixel[0] = static_cast<uint8_t>(AttenuationTexel(x, width, 255.0));
}

uint16_t AttenuationPixel16(int x, int, int width, int)
{
    return static_cast<uint16_t>(AttenuationTexel(x, width, 65535.0));
}

// The standard sRGB curve: linear near black, a power above, with 1.0 for inputs of 1 and more.
double LinearToSRGB(double v)
{
    if (v <= 0.0031308)
        return 12.92 * v;
    if (v < 1.0)
        return 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return 1.0;
}

// Tabulates a normalised specular power. Columns hold the fourth power of the cosine-like base b,
// hence the 0.25 root, which gives more texels to values near 1; rows hold roughness r. Like
// AttenuationTexel, it returns the scaled value plus 0.5 for the caller to truncate.
double NHxRoughnessTexel(int x, int y, int width, int height, double scale)
{
    const double b = std::pow(double(x) / double(width - 1), 0.25);
    // Dividing by height - 0.5 keeps r below 1: the last of 64 rows has r = 63 / 63.5, about
    // 0.992.
    const double r = double(y) / (double(height) - 0.5);
    // The argument of the logarithm stays between 0.03 and 0.998, so level is finite and negative
    // and the division below never meets a zero. Row 0 gives an exponent n of about 3 million, the
    // last row about 1.1.
    const double level = std::log2((1.0 - r) * 0.968 + 0.03);
    const double ratio = 10.0 / level;
    const double n = ratio * ratio * 0.25;
    double v = std::pow(b, n) * ((n + 2.0) / (2.0 * M_PI)) / 445.72195;
    v = LinearToSRGB(std::min(std::max(v, 0.0), 1.0));
    // In the last column b is 1, so the power no longer falls off and v reaches the clamp at low
    // roughness. This fades it out towards r = 0: of 64 rows, row 0 becomes 0, row 3 (r about
    // 0.047) keeps about 94 percent and row 4 is untouched.
    if (x >= width - 1 && r <= 0.05)
        v *= r / 0.05;
    return v * scale + 0.5;
}

void NHxRoughnessPixel8(uint8_t* pixel, int x, int y, int width, int height)
{
    pixel[0] = static_cast<uint8_t>(NHxRoughnessTexel(x, y, width, height, 255.0));
}

uint16_t NHxRoughnessPixel16(int x, int y, int width, int height)
{
    return static_cast<uint16_t>(NHxRoughnessTexel(x, y, width, height, 65535.0));
}

// ---- The other kinds ----------------------------------------------------------

Cubemap* CreateBuiltinCubemap(const char* name, const uint8_t color[4])
{
    Cubemap* cube = CreateFromCode<Cubemap>();
    if (cube == nullptr)
        return nullptr;
    cube->SetHideFlags(kHideFlagsBuiltinKind);
    cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1, nullptr, kTexDimCUBE);
    cube->SetStoredColorSpaceNoApply(1);
    cube->SetName(name);
    TextureImageData* data = cube->GetImageDataForWriting();
    if (data != nullptr && data->HasPixels())
    {
        for (int face = 0; face < 6; ++face)
            std::memcpy(data->GetImageData(face), color, 4);
        // The cube map's own upload comes with its data; until then its six
        // faces go to the device as a cube here.
        if (GfxDevice* device = GetGfxDevice())
            device->UploadTextureCube(cube->GetTextureID(), data->GetImageData(0), size_t(data->GetPixelByteCount()),
                                      int(data->imageSize), 1, GetGraphicsFormat(kTexFormatRGBA32, true), 1, 0, 1);
        Texture::RegisterTextureID(cube->GetTextureID(), cube);
    }
    // Clamped, with the sampler set as a cube: the class answers its
    // dimension as 2D until it has its own data.
    GLTextureSettings& settings = cube->GetSettingsForWriting();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    settings.Apply(cube->GetTextureID(), kTexDimCUBE, false, false);
    AddTexture2DRecord(name, cube, kTexDimCUBE, 6);
    return cube;
}

// A device texture of a kind whose class keeps no pixels yet: the bytes live
// in the builtin state and go to the device in one upload of that kind.
TextureID CreateDeviceOnlyTexture(const char* name, int dimension, int width, int height, int depth,
                                  TextureFormat format, int colorSpace, const uint8_t* pixels, size_t bytes,
                                  bool pointFilter)
{
    GfxDevice* device = GetGfxDevice();
    // Without a device there is nothing to own, so the caller gets an invalid id and no record is
    // added.
    if (device == nullptr)
        return TextureID();
    const TextureID id = device->CreateTextureID();
    const GraphicsFormat graphicsFormat = GetGraphicsFormat(format, colorSpace != 0);
    switch (dimension)
    {
        case kTexDim3D:
            device->UploadTexture3D(id, pixels, bytes, width, height, depth, graphicsFormat, 1, 0);
            break;
        case kTexDim2DArray:
            device->UploadTexture2DArray(id, pixels, bytes, width, height, depth, graphicsFormat, 1, 0, colorSpace);
            break;
        default:
            // For cube arrays depth counts faces, and the upload takes cubes: a depth of 6 is one
            // cube.
            device->UploadTextureCubeArray(id, pixels, bytes, width, depth / 6, graphicsFormat, 1, 0, colorSpace);
            break;
    }
    device->SetTextureName(id, name);
    // There is no object to hold sampler settings here, so a temporary set is applied directly to
    // the id.
    if (pointFilter)
    {
        GLTextureSettings settings;
        settings.m_FilterMode = 0;
        settings.Apply(id, dimension, false, false);
    }
    AddRecord(name, nullptr, id, dimension, width, height, depth, format, colorSpace, kHideFlagsBuiltinKind, pixels,
              bytes);
    return id;
}

// Builds 16 layers of 4 x 4 dither patterns, each with more texels set than the one before,
// stacked in a 4 x 64 texture and, where the device has volumes, also as a 4 x 4 x 16 volume.
void CreateDitherMaskTextures(bool volumes)
{
    // A texel is set in layer i (0 to 7) once its order is below i. The 9s lie on a checkerboard
    // and are never below i, so they are set only in the complement layers 8 to 15.
    static const uint8_t kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    Texture2D* mask = CreateFromCode<Texture2D>();
    if (mask == nullptr)
        return;
    s_State.ditherMask2D = mask;
    mask->SetHideFlags(kHideFlagsBuiltinKind);
    mask->InitTexture(4, 64, kTexFormatAlpha8, 0, 1, -1, nullptr, kTexDim2D);
    mask->SetName("DorodDitherMask2D");
    mask->GetSettingsForWriting().m_FilterMode = 0;
    uint8_t* pixels = FirstImagePixels(*mask);
    uint8_t layers[256];
    // Layer k is rows 4k to 4k + 3; layer 15 - k is the complement of k.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            // Layer 7 sets the seven texels of order 0 to 6, and layer 8, its complement, sets the
            // other nine. Layer 0 is empty and layer 15 full.
            layers[i * 16 + j] = kOrder[j] < i ? 255 : 0;
            layers[(15 - i) * 16 + j] = kOrder[j] >= i ? 255 : 0;
        }
    if (pixels != nullptr)
        std::memcpy(pixels, layers, sizeof(layers));
    if (volumes)
    {
        // The volume's record keeps a pointer to its pixels, so they are moved from the local
        // array into the state first.
        std::memcpy(s_State.ditherMask3DPixels, layers, sizeof(layers));
        s_State.ditherMask3D = CreateDeviceOnlyTexture("DorodDitherMask3D", kTexDim3D, 4, 4, 16, kTexFormatAlpha8,
                                                       0, s_State.ditherMask3DPixels, sizeof(layers), true);
    }
    mask->Apply(true, false);
    AddTexture2DRecord("DorodDitherMask2D", mask, kTexDim2D, 1);
}

// Lets a texture that could not be created pass as an invalid id, so the tables below need no null
// checks.
TextureID IDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : TextureID();
}

struct BuiltinBinding
{
    int index;
    TextureID texture;
    int dimension;
};

// Copies ids by value into the device's builtin values, so it has to run after the last texture is
// created; a texture made later would not be bound.
void SetBuiltinTextureParams()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const BuiltinState& s = s_State;
    // The index serves twice: as the slot in the device's texture table and as the low part of the
    // property id. Several slots share one texture, such as white in 0 and 12.
    const BuiltinBinding bindings[] = {
        {0, IDOf(s.white), kTexDim2D},
        {1, IDOf(s.black), kTexDim2D},
        {2, IDOf(s.red), kTexDim2D},
        {3, IDOf(s.grey), kTexDim2D},
        {4, IDOf(s.grey), kTexDim2D},
        {5, IDOf(s.grayscaleRamp), kTexDim2D},
        {6, IDOf(s.grayscaleRamp), kTexDim2D},
        {7, IDOf(s.normalMap), kTexDim2D},
        {8, IDOf(s.blackCube), kTexDimCUBE},
        {9, IDOf(s.black), kTexDim2D},
        {10, IDOf(s.black), kTexDim2D},
        {11, IDOf(s.black), kTexDim2D},
        {12, IDOf(s.white), kTexDim2D},
        {13, IDOf(s.black), kTexDim2D},
        {14, IDOf(s.black), kTexDim2D},
        {15, IDOf(s.black), kTexDim2D},
        {16, s.ditherMask3D, kTexDim3D},
        {17, IDOf(s.ditherMask2D), kTexDim2D},
        {18, IDOf(s.randomRotation), kTexDim2D},
        {19, IDOf(s.nhxRoughness), kTexDim2D},
        {20, IDOf(s.blackCube), kTexDimCUBE},
    };
    BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
    for (const BuiltinBinding& binding : bindings)
    {
        ShaderTextureValue value{TextureID(), kTexDimNone, kTexDimAny, 0, -1, -1, -1, -1};
        const int32_t propertyID = int32_t(kBuiltinShaderTextureTag | uint32_t(binding.index));
        // A texture the device lacks binds id 0 with dimension 0.
        ShaderTextureValue::Assign(value, binding.texture, binding.texture.IsValid() ? binding.dimension : kTexDimNone,
                                   0, propertyID);
        BuiltinTextureValue& entry = builtins.textures[binding.index];
        entry.words[0] = int32_t(value.textureID.m_ID);
        entry.words[1] = value.dimension;
        entry.words[2] = value.expectedDimension;
        entry.words[3] = value.extra;
        entry.words[4] = value.defaultNameId;
    }
    // Marks the values as changed, because the entries above are written directly into the
    // device's table.
    builtins.dirty = true;
}

TextureID DefaultTextureForDimension(int dimension)
{
    return BuiltinTextures::GetDefaultTextureID(dimension);
}
} // namespace

// An inverse-distance style curve, 1 / (1 + 25t), multiplied from t = 0.64 on by a line that falls
// from 1 to 0 at t = 1, so it ends without a step. t = 0 gives 1, t = 0.64 gives 1 / 17, and t =
// 0.82 gives half of 1 / 21.5, about 0.023.
double LightAttenuationFalloff(double t)
{
    if (t > 1.0)
        return 0.0;
    const double value = 1.0 / (1.0 + 25.0 * t);
    if (t < 0.64000005)
        return value;
    return value * (1.0 + (t - 0.64000005) / -0.35999995);
}

void CreateBuiltinTextures()
{
    // The flag is set only once a device exists, so a call made too early does nothing and a later
    // one can still create the textures.
    if (s_State.created || GetGfxDevice() == nullptr)
        return;
    s_State.created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool r16 = caps.supportsTextureFormat[kTexFormatR16];
    const bool volumes = caps.has3DTexture;
    const bool arrays = (caps.shaderCaps & kShaderCaps2DArray) != 0;
    const bool cubeArrays = (caps.shaderCaps & kShaderCapsCubeArray) != 0;
    BuiltinState& s = s_State;

    s.normalMap = CreateBuiltinTexture2D("DorodNormalMap", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 255, 255>,
                                         false, false);
    s.white = CreateBuiltinTexture2D("DorodWhite", 4, 4, kTexFormatRGBA32, &SolidPixel<255, 255, 255, 255>, true,
                                     false);
    s.black = CreateBuiltinTexture2D("DorodBlack", 4, 4, kTexFormatRGBA32, &SolidPixel<0, 0, 0, 0>, true, false);
    s.randomRotation = CreateBuiltinTexture2D("DorodRandomRotation", 16, 16, kTexFormatRGBA32, &RandomRotationPixel,
                                              false, false);
    // Alpha is 0 here as well, and this is the one CreateBuiltinTexture2D call that asks for mips.
    s.red = CreateBuiltinTexture2D("DorodRed", 4, 4, kTexFormatRGBA32, &SolidPixel<255, 0, 0, 0>, true, true);
    // Grey uses 127, while the default textures use 128; the two are not interchangeable byte for
    // byte.
    s.grey = CreateBuiltinTexture2D("DorodGrey", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 127, 127>, true,
                                    false);
    s.grayscaleRamp = CreateBuiltinTexture2D("DorodGrayscaleRamp", 256, 2, kTexFormatRGBA32, &GrayscaleRampPixel,
                                             false, false);
    if (s.grayscaleRamp != nullptr)
        SetWrapClamp(*s.grayscaleRamp);
    s.halo = CreateBuiltinTexture2D("DorodHalo", 64, 64, kTexFormatAlpha8, &HaloPixel, false, false);
    if (s.halo != nullptr)
        SetWrapClamp(*s.halo);
    // Without R16 support the same curve is stored in 8 bits. Both variants are linear, because
    // the values are data and not colour.
    s.attenuation = r16 ? CreateBuiltinTexture2D16("DorodAttenuation", 1024, 1, &AttenuationPixel16)
                        : CreateBuiltinTexture2D("DorodAttenuation", 1024, 1, kTexFormatAlpha8, &AttenuationPixel8,
                                                 false, false);
    if (s.attenuation != nullptr)
        SetWrapClamp(*s.attenuation);

    static const uint8_t kTransparentBlack[4] = {0, 0, 0, 0};
    s.blackCube = CreateBuiltinCubemap("DorodBlackCube", kTransparentBlack);

    s.default2D = CreateBuiltinTexture2D("DorodDefault2D", 16, 16, kTexFormatRGBA32,
                                         &SolidPixel<128, 128, 128, 128>, true, false);
    s.defaultIDs[kTexDim2D] = IDOf(s.default2D);

    if (volumes)
    {
        std::memcpy(s.default3DPixels, kGrey128, 4);
        s.default3D = CreateDeviceOnlyTexture("DorodDefault3D", kTexDim3D, 1, 1, 1, kTexFormatRGBA32, 1,
                                              s.default3DPixels, 4, false);
        s.defaultIDs[kTexDim3D] = s.default3D;
    }
    if (arrays)
    {
        std::memcpy(s.default2DArrayPixels, kGrey128, 4);
        s.default2DArray = CreateDeviceOnlyTexture("DorodDefault2DArray", kTexDim2DArray, 1, 1, 1, kTexFormatRGBA32,
                                                   1, s.default2DArrayPixels, 4, false);
        s.defaultIDs[kTexDim2DArray] = s.default2DArray;
    }
    if (cubeArrays)
    {
        // The faces lie one after the other, four bytes each, which fills the 24-byte array.
        for (int face = 0; face < 6; ++face)
            std::memcpy(s.defaultCubeArrayPixels + face * 4, kGrey128, 4);
        s.defaultCubeArray = CreateDeviceOnlyTexture("DorodDefaultCubeArray", kTexDimCubeArray, 1, 1, 6,
                                                     kTexFormatRGBA32, 1, s.defaultCubeArrayPixels,
                                                     sizeof(s.defaultCubeArrayPixels), false);
        s.defaultIDs[kTexDimCubeArray] = s.defaultCubeArray;
    }

    s.defaultCube = CreateBuiltinCubemap("DorodDefaultCube", kGrey128);
    s.defaultIDs[kTexDimCUBE] = IDOf(s.defaultCube);

    // Entry 1 is assigned before it gets the 2D default's id below, so it
    // holds texture id 0 with dimension 1.
    FastPropertyName texEnvName;
    texEnvName.Init("default TexEnvs");
    // Dimensions without a default pass an invalid id but still their own number d, unlike
    // SetBuiltinTextureParams, which passes no dimension for a missing texture.
    for (int d = 0; d < 7; ++d)
        ShaderTextureValue::Assign(s.defaultTexEnvs[d], s.defaultIDs[d], d, 0, texEnvName.index);

    CreateDitherMaskTextures(volumes);

    s.nhxRoughness = r16 ? CreateBuiltinTexture2D16("DorodNHxRoughness", 256, 64, &NHxRoughnessPixel16)
                         : CreateBuiltinTexture2D("DorodNHxRoughness", 256, 64, kTexFormatAlpha8, &NHxRoughnessPixel8,
                                                  false, false);
    if (s.nhxRoughness != nullptr)
        SetWrapClamp(*s.nhxRoughness);

    s.defaultIDs[kTexDimAny] = s.defaultIDs[kTexDim2D];
    SetBuiltinTextureParams();
    // Shader textures without a texture sample the defaults from now on.
    SetDefaultTextureIDFunction(&DefaultTextureForDimension);
    // Renderers outside every probe volume sample the default volume.
    SetDefaultProbeVolumeTexture(s.defaultIDs[kTexDim3D].m_ID);
}

bool AreBuiltinTexturesCreated()
{
    return s_State.created;
}

Texture2D* GetBuiltinWhiteTexture()
{
    return s_State.white;
}

Texture2D* GetBuiltinBlackTexture()
{
    return s_State.black;
}

Texture2D* GetBuiltinAttenuationTexture()
{
    return s_State.attenuation;
}

Texture2D* GetBuiltinHaloTexture()
{
    return s_State.halo;
}

Cubemap* GetBuiltinBlackCubeTexture()
{
    return s_State.blackCube;
}

TextureID GetBuiltinBlackTextureID()
{
    return IDOf(s_State.black);
}

TextureID GetBuiltinBlackCubeTextureID()
{
    return IDOf(s_State.blackCube);
}

// The bounds check matters because the dimension comes from outside; a number outside 0 to 6 gets
// an invalid id and not a read past the table.
TextureID BuiltinTextures::GetDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 7 ? s_State.defaultIDs[dimension] : TextureID();
}

// Points into the static state, so the address stays the same while the contents change on
// creation and teardown.
const ShaderTextureValue* GetDefaultTexEnv(int dimension)
{
    return dimension >= 0 && dimension < 7 ? &s_State.defaultTexEnvs[dimension] : nullptr;
}

// The list is a copy, but the texture and pixel pointers in it still refer to the live textures
// and are stale after DestroyBuiltinTexturesForTests.
std::vector<BuiltinTextureRecord> GetBuiltinTextureRecords()
{
    return s_State.records;
}

void DestroyBuiltinTexturesForTests()
{
    if (!s_State.created)
        return;
    // The hooks are cleared before the textures go, so that no lookup can hand out the id of a
    // deleted texture.
    SetDefaultTextureIDFunction(nullptr);
    SetDefaultProbeVolumeTexture(0);
    GfxDevice* device = GetGfxDevice();
    for (const BuiltinTextureRecord& record : s_State.records)
    {
        if (record.texture != nullptr)
            DestroyObjectHighLevel(record.texture);
        else if (device != nullptr)
        {
            device->DeleteTexture(record.textureID);
            device->FreeTextureID(record.textureID);
        }
    }
    // Rebuilds the state in place, which clears the flag, ids and records and also restarts the
    // random generator. A second CreateBuiltinTextures therefore makes the same rotation texture
    // as the first.
    s_State.~BuiltinState();
    new (&s_State) BuiltinState();
}
