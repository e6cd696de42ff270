// The Metal back end's textures: the record behind every TextureID that has a
// Metal texture (kept in the process-wide texture record map), uploads from
// engine images with the format choice, the conversion of formats the GPU
// cannot sample and the level rule of block formats, region updates, the
// texture pair of copies, and the per-stage texture and sampler bindings with
// their cache of sampler states.
//
// Records and bindings are changed on the thread that executes device
// commands; lookups take the map's lock for reading and may come from any
// thread.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"

#include <cstddef>
#include <cstdint>
#include <map>

struct MetalTextureRecord
{
    mtl::Ref<mtl::Texture> texture;
    // The single-sample texture a multisampled texture resolves into.
    mtl::Ref<mtl::Texture> resolveTexture;
    MetalSamplerKey samplerKey;
    // 1 + the frame number in which the texture was last bound for drawing
    // or compute (0: never): the GPU may still read it while that frame is
    // not completed.
    uint32_t lastUseFrame = 0;
};
static_assert(sizeof(MetalTextureRecord) <= 32, "a texture record fits a pool slot");

// A texture descriptor of the bundle's class filled from desc (the usage only
// where the class has that property); null without the class.
mtl::Ref<mtl::TextureDescriptor> NewMetalTextureDescriptor(const MetalTextureDesc& desc);

// The record of an id, or null. The record stays valid until the id is
// deleted on the device thread.
MetalTextureRecord* FindMetalTextureRecord(TextureID id);
// Replaces the texture of an existing record (dropping its resolve texture)
// or adds a record {texture, no resolve texture, zero sampler key}.
void RegisterMetalTexture(TextureID id, mtl::Texture* texture);
void SetMetalResolveTexture(TextureID id, mtl::Texture* texture);
// Releases both textures and frees the record; nothing without one.
void DeleteMetalTextureRecord(TextureID id);
// Deletes every record (the device goes, and the textures nobody deleted
// with it).
void DeleteAllMetalTextureRecords();
mtl::Texture* GetMetalTexture(TextureID id);
// Stores the sampling settings into the record's sampler key; nothing
// without a record.
void SetMetalTextureSamplerParams(TextureID id, const GfxTextureSamplingParams& params, uint8_t flagBit = 0);
// Records in the map (tests).
size_t GetMetalTextureRecordCount();

// Creates and fills the texture of id from an image chain of dataSize bytes:
// one chain for 2D and 3D (each 3D level holds its depth slices), six faces
// for a cube, count slices for a 2D array and 6 x count faces for a cube
// array, each image at data + i x stride. A compressed format the device
// cannot sample is decompressed with the engine's warning. A texture Metal
// cannot create removes the id's record; data shorter than its levels is
// refused with an error after the levels it holds.
void UploadMetalTexture(mtl::Device* device, TextureID id, TextureDimension dimension, int textureFormat,
                        const uint8_t* data, size_t dataSize, size_t stride, int width, int height, int depth,
                        int mipCount, bool srgb);

// The device's upload entry points over UploadMetalTexture. format is the
// graphics format the device is given, turned into a texture format and an
// sRGB flag; each image of a cube, array or cube array is one full chain of
// mipCount levels.
enum MetalUploadKind
{
    kMetalUpload2D,
    kMetalUploadCube,
    kMetalUpload3D,
    kMetalUpload2DArray,
    kMetalUploadCubeArray
};
// width and height: the image size (a cube's and cube array's side is
// width); depthOrCount: the depth of a 3D texture, the slice count of a 2D
// array, the cube count of a cube array (else ignored). Nothing for a side
// of 0 or less.
void UploadMetalTextureFromDevice(mtl::Device* device, MetalUploadKind kind, TextureID id, const uint8_t* data,
                                  size_t dataSize, int width, int height, int depthOrCount, int graphicsFormat,
                                  int mipCount);

// Writes a rectangle into level 0, slice 0 of the id's texture with rows of
// width x bytes per pixel of the format; nothing without a record. While a
// frame the GPU has not completed may sample the texture, the write goes
// into a copy of it that takes the id (the frames in flight keep reading
// theirs), so that no in-flight frame sees the update.
void UpdateMetalTextureRegion(TextureID id, const uint8_t* data, int x, int y, int width, int height,
                              int textureFormat);

// The textures of a copy: the source's resolve texture when it has one, the
// destination or a view of it in the source's pixel format.
struct MetalCopyPair
{
    MetalCopyPair(TextureID source, TextureID destination, bool forceView);

    mtl::Ref<mtl::Texture> source;
    mtl::Ref<mtl::Texture> destination;
    int32_t sourceSlices = 0;
    int32_t mipCount = 0;
    int32_t blockSize = 1;
    bool blitCompatible = false;
    bool valid = false;
};

// The textures and samplers bound per stage (0 compute, 1 vertex, 2
// fragment), the sampler-state cache and the default texture for ids
// without a record (4 x 4 transparent black, point filtered and clamped).
class MetalTextureBindings
{
public:
    enum
    {
        kTextureSlots = 32,
        kSamplerSlots = 16,
        kStageCount = 3
    };

    explicit MetalTextureBindings(mtl::Device* device) : m_Device(device) {}

    // Binds the id's texture at texture slot t and, for s >= 0, its sampler at
    // sampler slot s: id 0 changes nothing; an id without a record binds the
    // default texture. Render stages skip what is bound already (the texture
    // object and the sampler key are compared); compute binds on the compute
    // encoder every time. Slots outside the ranges bind nothing.
    void BindTexture(int stage, int textureSlot, int samplerSlot, TextureID id, mtl::RenderCommandEncoder* render,
                     mtl::ComputeCommandEncoder* compute);
    // GfxDevice::SetTextures: each entry bound for the engine's stage
    // (vertex, fragment or compute; other stages bind nothing).
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures, mtl::RenderCommandEncoder* render,
                     mtl::ComputeCommandEncoder* compute);
    // Sets every remembered vertex and fragment texture and sampler on a new
    // encoder; ids that no longer exist are forgotten.
    void RebindAll(mtl::RenderCommandEncoder* encoder);
    mtl::SamplerState* GetSamplerState(const MetalSamplerKey& key);
    void ClearSamplers();

    mtl::Texture* GetDefaultTexture();
    size_t GetSamplerStateCount() const { return m_Samplers.size(); }
    TextureID GetBoundID(int stage, int slot) const { return m_BoundIDs[stage][slot]; }

private:
    const MetalTextureRecord& DefaultRecord();

    mtl::Device* m_Device;
    std::map<MetalSamplerKey, mtl::Ref<mtl::SamplerState>> m_Samplers;
    TextureID m_BoundIDs[kStageCount][kTextureSlots];
    // What each render slot holds, compared on the next bind: a re-upload
    // keeps the id and changes the texture.
    mtl::Ref<mtl::Texture> m_BoundTextures[kStageCount][kTextureSlots];
    MetalSamplerKey m_BoundSamplers[kStageCount][kSamplerSlots];
    MetalTextureRecord m_DefaultRecord;
};
