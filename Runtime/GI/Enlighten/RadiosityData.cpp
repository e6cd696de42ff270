/*
 * Makes the working buffers of a radiosity system when they are first asked for, and frees them
 * together with the precomputed data. A getter that finds its pointer null runs CreateBuffers,
 * which builds the whole set and needs systemCore, materialData and inputWorkspace to be there
 * already. A null pointer is the only sign that a buffer is missing, so the release functions
 * reset each one they free.
 */
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include "Platform/RealtimeGI/GeoMaterialData.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

#include <cstring>

namespace
{
constexpr const char* kRadiosityDataSource = "Runtime/GI/Enlighten/RadiosityData";

// size bytes of the kit's memory, 16-aligned; null for a refused size.
void* AllocateRadiosityBuffer(int64_t size, const char* text)
{
    // Catches zero and negative sizes before the cast to size_t, which would turn -4 into a huge
    // request.
    if (size <= 0)
        return nullptr;
    return Geo::GetMemoryAllocator().Allocate(size_t(size), 16, kRadiosityDataSource, __LINE__, text);
}

void FreeRadiosityBuffer(void* pointer, const char* text)
{
    Geo::GetMemoryAllocator().Free(pointer, kRadiosityDataSource, __LINE__, text);
}
} // namespace

bool RadiosityData::CreateBuffers()
{
    if (systemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    // The two workspaces and buffers from here on are made only where missing, so a call after a
    // partial failure keeps what succeeded and tries the rest again.
    if (dynamicMaterialWorkspace == nullptr)
        dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(
            materialData, AllocateRadiosityBuffer(Enlighten::CalcDynamicMaterialWorkspaceSize(materialData),
                                                  "dynamicMaterialWorkspaceSize 16"));
    if (albedoBuffer == nullptr)
        albedoBuffer = Enlighten::CreateAlbedoBuffer(
            inputWorkspace,
            AllocateRadiosityBuffer(Enlighten::CalcAlbedoBufferSize(inputWorkspace), "albedoBuffersSize 16"));
    if (emissiveBuffer == nullptr)
        emissiveBuffer = Enlighten::CreateEmissiveBuffer(
            inputWorkspace,
            AllocateRadiosityBuffer(Enlighten::CalcEmissiveBufferSize(inputWorkspace), "emissiveBuffersSize 16"));

    // Starting at -1 means that a size query which sets nothing ends in no texture rather than in
    // one of a random size.
    int32_t width = -1, height = -1;
    Enlighten::GetTextureSize(systemCore, 1, width, height);
    // Unlike the buffers above, both textures are replaced on each call that gets this far, so
    // texture pointers handed out earlier are dead afterwards.
    FreeRadiosityBuffer(albedoTextureData, "albedoTextureData");
    FreeRadiosityBuffer(emissiveTextureData, "emissiveTextureData");
    albedoTextureData = emissiveTextureData = nullptr;
    // The products in 64 bits; a refused size (-1) allocates nothing.
    const int64_t texels = width > 0 && height > 0 ? int64_t(width) * int64_t(height) : -1;
    // Four bytes a texel for albedo and eight for emission: 64 x 32 is 2048 texels, so 8192 and
    // 16384 bytes. With texels at -1 the sizes are -4 and -8, and both are refused.
    albedoTextureData = static_cast<uint8_t*>(AllocateRadiosityBuffer(texels * 4, "width * height * sizeA 16"));
    emissiveTextureData = static_cast<uint8_t*>(AllocateRadiosityBuffer(texels * 8, "width * height * sizeE 16"));
    if (albedoTextureData != nullptr)
        std::memset(albedoTextureData, 0, size_t(texels * 4));
    if (emissiveTextureData != nullptr)
        std::memset(emissiveTextureData, 0, size_t(texels * 8));
    // False when any of the five is missing, yet those that were made stay, and their getters
    // return them without another attempt.
    return albedoTextureData != nullptr && emissiveTextureData != nullptr && dynamicMaterialWorkspace != nullptr &&
           albedoBuffer != nullptr && emissiveBuffer != nullptr;
}

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    if (albedoTextureData == nullptr && !CreateBuffers())
        return nullptr;
    return albedoTextureData;
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    if (emissiveTextureData == nullptr && !CreateBuffers())
        return nullptr;
    return emissiveTextureData;
}

Enlighten::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    if (dynamicMaterialWorkspace == nullptr && !CreateBuffers())
        return nullptr;
    return dynamicMaterialWorkspace;
}

Enlighten::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    if (albedoBuffer == nullptr && !CreateBuffers())
        return nullptr;
    return albedoBuffer;
}

Enlighten::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    if (emissiveBuffer == nullptr && !CreateBuffers())
        return nullptr;
    return emissiveBuffer;
}

bool RadiosityData::GetAlbedoTextureSize(int32_t& width, int32_t& height) const
{
    if (systemCore == nullptr)
        return false;
    // The same texture index, 1, as in CreateBuffers, so this is the size of the albedo texture;
    // asking for it allocates nothing.
    return Enlighten::GetTextureSize(systemCore, 1, width, height);
}

void RadiosityData::ReleaseBuffers()
{
    FreeRadiosityBuffer(dynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    FreeRadiosityBuffer(albedoBuffer, "albedoBuffer");
    FreeRadiosityBuffer(emissiveBuffer, "emissiveBuffer");
    FreeRadiosityBuffer(albedoTextureData, "albedoTextureData");
    FreeRadiosityBuffer(emissiveTextureData, "emissiveTextureData");
    // Cleared so that a second release does not free the memory twice and a later getter builds
    // the buffers anew.
    dynamicMaterialWorkspace = nullptr;
    albedoBuffer = nullptr;
    emissiveBuffer = nullptr;
    albedoTextureData = nullptr;
    emissiveTextureData = nullptr;
}

void RadiosityData::Release()
{
    Enlighten::ReleasePrecomputedData(inputWorkspace);
    inputWorkspace = nullptr;
    Enlighten::ReleaseVisibilityData(visibilityData);
    visibilityData = nullptr;
    Enlighten::ReleasePrecomputedData(systemCore);
    systemCore = nullptr;
    Enlighten::ReleasePrecomputedData(materialData);
    materialData = nullptr;
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    rgbxTexture = nullptr;
    ChartIndexMap::Destroy(chartIndexMap);
    chartIndexMap = nullptr;
    // With the source data already null, a getter called after this fails in CreateBuffers and
    // returns null until new data is set.
    ReleaseBuffers();
}

void ProbeSetData::Release()
{
    Enlighten::ReleasePrecomputedData(probeSetCore);
    probeSetCore = nullptr;
    ProbeSetPositions::Destroy(positions);
    positions = nullptr;
}
