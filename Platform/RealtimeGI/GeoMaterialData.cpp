/*
 * Turns textures and colours into one albedo and one emission value per cluster, gathered in a
 * workspace and copied from there into the flat buffers. Sizes come from counts in the precomputed
 * data: the caller asks a Calc function, supplies that much memory, and the matching Create
 * function clears it and writes its header. Texture averaging and the dynamic emission setters
 * then fill the workspace. A changed dynamic emission reaches the emissive buffer only when
 * UpdateEmissiveBuffer or InitialiseEmissiveBufferFromTexture runs afterwards. Nothing here
 * allocates or frees, so the memory stays the caller's.
 */
#include "Platform/RealtimeGI/GeoMaterialData.h"

#include <cstring>

namespace Enlighten
{
namespace
{
// Keeps the byte sizes within int32_t: 2^20 clusters at 64 bytes plus the 16-byte header make
// 67,108,880.
constexpr uint32_t kMaxClusters = 1u << 20;
constexpr uint32_t kMaxOutputSize = 8192;

// The count at byte offset of block 0, or -1 when the block is missing,
// short or the count beyond reason.
int64_t ClusterCountOf(const PrecomputedData* data, size_t offset)
{
    if (data == nullptr || data->blockCount < 1)
        return -1;
    const Geo::GeoDataBlock& block = data->blocks[0];
    // The sign is tested before the cast, since a negative length would turn into a huge size_t
    // and pass.
    if (block.data == nullptr || block.length < 0 || size_t(block.length) < offset + 4)
        return -1;
    uint32_t count = 0;
    std::memcpy(&count, static_cast<const uint8_t*>(block.data) + offset, 4);
    return count <= kMaxClusters ? int64_t(count) : -1;
}

// A 16-byte header plus the bytes of the clusters, with a failed count passed on as -1. Three
// clusters take 64 bytes in a buffer and 208 in the workspace.
int32_t BufferSize(int64_t clusters, int64_t perCluster = 16)
{
    return clusters < 0 ? -1 : int32_t(16 + perCluster * clusters);
}

constexpr int64_t kWorkspaceBytesPerCluster = 64;

// The memory must hold at least what the matching Calc function answers, because that many bytes
// are cleared here. In a workspace the clearing also leaves the dynamic flags off, so clusters
// start with their rendered emission.
template <class T>
T* CreateBuffer(int64_t clusters, uint32_t magic, void* memory, int64_t perCluster = 16)
{
    if (memory == nullptr || clusters < 0)
        return nullptr;
    std::memset(memory, 0, size_t(BufferSize(clusters, perCluster)));
    T* buffer = static_cast<T*>(memory);
    buffer->magic = magic;
    buffer->clusterCount = uint32_t(clusters);
    return buffer;
}
} // namespace

int32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material)
{
    return BufferSize(ClusterCountOf(material, 0), kWorkspaceBytesPerCluster);
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* material,
                                                         void* memory)
{
    return CreateBuffer<DynamicMaterialWorkspace>(ClusterCountOf(material, 0), 0x44594E4Du, memory,
                                                  kWorkspaceBytesPerCluster);
}

// Reads at offset 4 because the point count comes first in this block; the material data has its
// cluster count at 0.
int32_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return BufferSize(ClusterCountOf(workspace, 4));
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    return CreateBuffer<AlbedoBuffer>(ClusterCountOf(workspace, 4), 0x414C4244u, memory);
}

int32_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return BufferSize(ClusterCountOf(workspace, 4));
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    return CreateBuffer<EmissiveBuffer>(ClusterCountOf(workspace, 4), 0x454D4953u, memory);
}

// The size follows the 16-byte identifier, hence the 24 bytes required; a missing or short core
// leaves zeros, which the range test then refuses. The largest shift is 13 because 8192 >> 13 is
// 1. A 512 by 256 core with shift 2 gives 128 by 64.
bool GetTextureSize(const RadSystemCore* core, int shift, int32_t& width, int32_t& height)
{
    uint32_t size[2] = {0, 0};
    if (core != nullptr && core->fixedLength >= 24)
        std::memcpy(size, core->fixed + 16, sizeof(size));
    if (size[0] == 0 || size[1] == 0 || size[0] > kMaxOutputSize || size[1] > kMaxOutputSize || shift < 0 ||
        shift > 13)
    {
        width = height = -1;
        return false;
    }
    width = int32_t(size[0] >> shift);
    height = int32_t(size[1] >> shift);
    return true;
}

namespace
{
constexpr size_t kClusterRecordBytes = 32;

// A workspace cluster: albedo, emission, dynamic emission, then its flag
// (1: the dynamic emission applies).
constexpr int kDynamicFlag = 12;
// The stride is 16 floats, the same 64 bytes the workspace size is computed with, so cluster 2
// begins 16 + 128 = 144 bytes in. The two must change together.
float* WorkspaceCluster(DynamicMaterialWorkspace* workspace, uint32_t cluster)
{
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(workspace) + 16) + size_t(cluster) * 16;
}

const float* BufferCluster(const void* buffer, uint32_t cluster)
{
    return reinterpret_cast<const float*>(static_cast<const uint8_t*>(buffer) + 16) + size_t(cluster) * 4;
}

// Cluster c's instance GUID and rectangle, when the material data has them.
bool ClusterRecord(const ClusterAlbedoWorkspaceMaterialData* material, uint32_t c, Geo::GeoGuid& instance,
                   uint32_t rect[4])
{
    const Geo::GeoDataBlock& block = material->blocks[0];
    const uint64_t at = 4 + uint64_t(c) * kClusterRecordBytes;
    // The record must lie wholly inside the block: cluster 2 starts at 4 + 64 = 68 and needs 100
    // bytes. On failure instance and rect stay untouched, which AverageClusters relies on.
    if (block.data == nullptr || block.length < 0 || at + kClusterRecordBytes > uint64_t(block.length))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(block.data) + at;
    // Records begin 4 bytes into the block, so they are copied out rather than read through a
    // pointer that may be misaligned.
    std::memcpy(&instance, bytes, 16);
    std::memcpy(rect, bytes + 16, 16);
    return true;
}

// A match also proves that material is not null and has a first block, which ClusterRecord uses
// without checking. A failed count of -1 can never equal the stored unsigned count.
bool WorkspaceMatches(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material)
{
    return workspace != nullptr && workspace->magic == 0x44594E4Du &&
           int64_t(workspace->clusterCount) == ClusterCountOf(material, 0);
}

// Rebuilds the bits as a float: the exponent moves from bias 15 to bias 127 and the mantissa up 13
// bits, so 0x3C00 gives 1.0.
float HalfToFloatForKit(uint16_t h)
{
    const uint32_t sign = uint32_t(h >> 15) << 31;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits = 0;
    if (exponent == 0)
    {
        if (mantissa != 0)
        {
            // A subnormal half is a normal float, so the mantissa is shifted until its leading bit
            // reaches the implicit place, the exponent dropping by one each time. 0x0001 takes ten
            // shifts and ends at exponent 103, which is 2^-24.
            exponent = 127 - 15 + 1;
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FF;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
        else
        {
            bits = sign;
        }
    }
    else if (exponent == 31)
    {
        // Infinity and NaN need the float's own all-ones exponent; rebiasing 31 would give an
        // ordinary number.
        bits = sign | 0x7F800000u | (mantissa << 13);
    }
    else
    {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The mean of each cluster's rectangle into slot (0 albedo, 1 emission) of
// the workspace; texelBytes 4 (RGBA8) or 8 (half RGBA).
bool AverageClusters(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material,
                     const InputTextureSamplePointer& texture, int slot, size_t texelBytes)
{
    if (!WorkspaceMatches(workspace, material) || texture.texels == nullptr || texture.width <= 0 ||
        texture.height <= 0 || int64_t(texture.rowPitch) < int64_t(texture.width) * int64_t(texelBytes))
        return false;
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
    {
        Geo::GeoGuid instance;
        // The whole texture is the default, kept when ClusterRecord finds no record for the
        // cluster.
        uint32_t rect[4] = {0, 0, uint32_t(texture.width), uint32_t(texture.height)};
        ClusterRecord(material, c, instance, rect);
        // The sums are made in 64 bits so that a large x and width cannot wrap round to a small
        // value. An empty rectangle is refused because its mean would divide by zero. Clusters
        // before the refused one keep their new means, but the callers then skip the copy, leaving
        // the buffer as it was.
        if (rect[2] == 0 || rect[3] == 0 || uint64_t(rect[0]) + rect[2] > uint64_t(texture.width) ||
            uint64_t(rect[1]) + rect[3] > uint64_t(texture.height))
            return false;
        double sum[4] = {0, 0, 0, 0};
        for (uint32_t y = rect[1]; y < rect[1] + rect[3]; ++y)
        {
            const uint8_t* row = static_cast<const uint8_t*>(texture.texels) + size_t(y) * size_t(texture.rowPitch);
            for (uint32_t x = rect[0]; x < rect[0] + rect[2]; ++x)
            {
                const uint8_t* texel = row + size_t(x) * texelBytes;
                for (int k = 0; k < 4; ++k)
                {
                    if (texelBytes == 4)
                    {
                        // Bytes are scaled to 0 to 1, so texels of 0 and 255 average to 0.5; half
                        // floats keep their own scale.
                        sum[k] += texel[k] / 255.0;
                    }
                    else
                    {
                        uint16_t h = 0;
                        std::memcpy(&h, texel + 2 * k, 2);
                        sum[k] += double(HalfToFloatForKit(h));
                    }
                }
            }
        }
        const double count = double(rect[2]) * double(rect[3]);
        // Slot 1 starts at float 4, so averaging never touches the dynamic emission at float 8 or
        // its flag.
        float* out = WorkspaceCluster(workspace, c) + slot * 4;
        for (int k = 0; k < 4; ++k)
            out[k] = float(sum[k] / count);
    }
    return true;
}

template<class TBuffer>
bool CopyWorkspaceSlot(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material,
                       TBuffer* buffer, bool emission)
{
    // The counts must agree because the loop below writes as many entries as the workspace has
    // clusters.
    if (!WorkspaceMatches(workspace, material) || buffer == nullptr || buffer->clusterCount != workspace->clusterCount)
        return false;
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
    {
        const float* in = WorkspaceCluster(const_cast<DynamicMaterialWorkspace*>(workspace), c);
        const float* source = in;
        if (emission)
            source = in[kDynamicFlag] != 0.0f ? in + 8 : in + 4;
        std::memcpy(const_cast<float*>(BufferCluster(buffer, c)), source, 16);
    }
    return true;
}

bool MatchesAny(const Geo::GeoGuid& guid)
{
    return guid.a == ~uint64_t(0) && guid.b == ~uint64_t(0);
}
} // namespace

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData* material,
                                       const InputTextureSamplePointer& texture, int32_t, AlbedoBuffer* albedo)
{
    return AverageClusters(workspace, material, texture, 0, 4) &&
           CopyWorkspaceSlot(workspace, material, albedo, false);
}

// Averaging replaces only the rendered emission. A cluster whose flag is set still sends its
// dynamic colour to the buffer.
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* material,
                                         const InputTextureSamplePointer& texture, int32_t, EmissiveBuffer* emissive)
{
    return AverageClusters(workspace, material, texture, 1, 8) &&
           CopyWorkspaceSlot(workspace, material, emissive, true);
}

bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material,
                        AlbedoBuffer* albedo)
{
    return CopyWorkspaceSlot(workspace, material, albedo, false);
}

bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace,
                          const ClusterAlbedoWorkspaceMaterialData* material, EmissiveBuffer* emissive)
{
    return CopyWorkspaceSlot(workspace, material, emissive, true);
}

int32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material)
{
    const int64_t clusters = ClusterCountOf(material, 0);
    return clusters < 0 ? -1 : int32_t(16 + 16 * clusters);
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* material,
                                         const Geo::GeoGuid& instance, const Geo::GeoGuid&, const Geo::GeoGuid&,
                                         void* scratch)
{
    if (!WorkspaceMatches(workspace, material) || scratch == nullptr)
        return false;
    bool any = false;
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
    {
        Geo::GeoGuid on{0, 0};
        uint32_t rect[4];
        // Without a record the GUID was not filled in, so known keeps it out of the comparison;
        // such a cluster is reached only by the all-ones instance.
        const bool known = ClusterRecord(material, c, on, rect);
        if (MatchesAny(instance) || (known && on.a == instance.a && on.b == instance.b))
        {
            float* cluster = WorkspaceCluster(workspace, c);
            // Copied only on the first marking, so that a repeated call does not overwrite a
            // colour given by SetMaterialEmissiveColour.
            if (cluster[kDynamicFlag] == 0.0f)
                std::memcpy(cluster + 8, cluster + 4, 16); // starts from its rendered emission
            cluster[kDynamicFlag] = 1.0f;
            any = true;
        }
    }
    return any;
}

// Needs no earlier InitialiseMaterialEmissiveAsDynamic, since it raises the flag itself. The
// scratch must be given but is neither read nor written.
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material,
                               const Geo::GeoGuid& instance, const Geo::GeoGuid&, const Geo::GeoGuid&,
                               const float colour[4], void* scratch)
{
    if (!WorkspaceMatches(workspace, material) || scratch == nullptr || colour == nullptr)
        return false;
    bool any = false;
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
    {
        Geo::GeoGuid on{0, 0};
        uint32_t rect[4];
        const bool known = ClusterRecord(material, c, on, rect);
        if (MatchesAny(instance) || (known && on.a == instance.a && on.b == instance.b))
        {
            float* cluster = WorkspaceCluster(workspace, c);
            std::memcpy(cluster + 8, colour, 16);
            cluster[kDynamicFlag] = 1.0f;
            any = true;
        }
    }
    return any;
}
} // namespace Enlighten
