#include "Platform/RealtimeGI/GeoMaterialData.h"

#include <cstring>

namespace Enlighten
{
namespace
{
constexpr uint32_t kMaxClusters = 1u << 20;
constexpr uint32_t kMaxOutputSize = 8192;

// The count at byte offset of block 0, or -1 when the block is missing,
// short or the count beyond reason.
int64_t ClusterCountOf(const PrecomputedData* data, size_t offset)
{
    if (data == nullptr || data->blockCount < 1)
        return -1;
    const Geo::GeoDataBlock& block = data->blocks[0];
    if (block.data == nullptr || block.length < 0 || size_t(block.length) < offset + 4)
        return -1;
    uint32_t count = 0;
    std::memcpy(&count, static_cast<const uint8_t*>(block.data) + offset, 4);
    return count <= kMaxClusters ? int64_t(count) : -1;
}

int32_t BufferSize(int64_t clusters)
{
    return clusters < 0 ? -1 : int32_t(16 + 16 * clusters);
}

template <class T>
T* CreateBuffer(int64_t clusters, uint32_t magic, void* memory)
{
    if (memory == nullptr || clusters < 0)
        return nullptr;
    std::memset(memory, 0, size_t(BufferSize(clusters)));
    T* buffer = static_cast<T*>(memory);
    buffer->magic = magic;
    buffer->clusterCount = uint32_t(clusters);
    return buffer;
}
} // namespace

int32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material)
{
    return BufferSize(ClusterCountOf(material, 0));
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* material,
                                                         void* memory)
{
    return CreateBuffer<DynamicMaterialWorkspace>(ClusterCountOf(material, 0), 0x44594E4Du, memory);
}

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
} // namespace Enlighten
