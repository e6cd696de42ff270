// Fuzzes what the GI kit's solver reads inside the data blocks the builder
// writes. The first byte picks the target, the rest is split by 32-bit
// lengths: 0 a system (an input workspace, its visibility data and its
// system core: the points taken, the output space allocated and the texel
// map and form factors checked against them), 1 a probe set core (its
// transfer table and sky transfer taken), 2 cluster albedo data with an
// input workspace (the material workspace and buffers sized, made and
// filled from a small texture). Whatever the bytes, the solver takes them
// or refuses them, reads nothing outside them, and the kit's memory is all
// given back.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/RealtimeGI/GeoMaterialData.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A stream over bytes in memory.
class SolverFuzzStream : public Geo::IGeoInputStream
{
public:
    SolverFuzzStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    size_t Read(void* dst, size_t size, size_t count) override
    {
        if (size == 0 || count == 0)
            return 0;
        const size_t left = m_Size - m_Position;
        const size_t whole = left / size < count ? left / size : count;
        std::memcpy(dst, m_Data + m_Position, whole * size);
        m_Position += whole * size;
        if (whole < count)
            m_Ok = false;
        return whole;
    }
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override
    {
        if (position > m_Size)
            return m_Ok = false;
        m_Position = size_t(position);
        return true;
    }
    bool IsEof() override { return m_Position >= m_Size; }
    bool IsOk() override { return m_Ok; }
    uint64_t GetLength() override { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Ok = true;
};

// The next piece: a 32-bit length and that many bytes (or what is left).
bool NextSolverFuzzPiece(const uint8_t*& data, size_t& size, const uint8_t*& piece, size_t& pieceSize)
{
    if (size < 4)
        return false;
    uint32_t length = 0;
    std::memcpy(&length, data, 4);
    data += 4;
    size -= 4;
    pieceSize = length < size ? length : size;
    piece = data;
    data += pieceSize;
    size -= pieceSize;
    return true;
}

// Releases a buffer made in the kit's memory.
void FreeSolverFuzzMemory(void* memory)
{
    if (memory != nullptr)
        Geo::GetMemoryAllocator().Free(memory, "Tools/Fuzz/GISolverDataFuzzer", __LINE__, "buffer");
}

void* AllocateSolverFuzzMemory(int32_t size)
{
    if (size <= 0 || size > (64 << 20))
        return nullptr;
    return Geo::GetMemoryAllocator().Allocate(size_t(size), 16, "Tools/Fuzz/GISolverDataFuzzer", __LINE__, "buffer");
}

void FuzzSolverSystem(const uint8_t* data, size_t size)
{
    const uint8_t *iws = nullptr, *vis = nullptr;
    size_t iwsSize = 0, visSize = 0;
    if (!NextSolverFuzzPiece(data, size, iws, iwsSize) || !NextSolverFuzzPiece(data, size, vis, visSize))
        return;
    SolverFuzzStream iwsStream(iws, iwsSize), visStream(vis, visSize), rscStream(data, size);
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(iwsStream, ~0u);
    Enlighten::VisibilityData* visibility = Enlighten::ReadVisibilityData(visStream);
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCore(rscStream, 4);
    if (workspace != nullptr)
    {
        Enlighten::CpuSystem system(0);
        if (system.Init(workspace, visibility) && core != nullptr)
        {
            DOROD_FUZZ_CHECK(system.GetPointCount() > 0);
            Enlighten::IGpuTexture* textures[4] = {nullptr, nullptr, nullptr, nullptr};
            int32_t width = 0, height = 0;
            // Output spaces beyond a small size are the allocator's concern.
            if (Enlighten::GetTextureSize(core, 0, width, height) && int64_t(width) * height <= (1 << 20))
                if (Enlighten::SystemSolutionSpace* space =
                        Enlighten::AllocateSystemSolutionSpace(core, textures, Enlighten::kIrradianceOutputRGB9E5))
                {
                    Enlighten::CpuSystem::Solution solution;
                    if (system.PrepareSolution(space, core, solution))
                    {
                        DOROD_FUZZ_CHECK(solution.texelPoints.size() == size_t(width) * size_t(height));
                        for (int32_t point : solution.texelPoints)
                            DOROD_FUZZ_CHECK(point >= -1 && point < system.GetPointCount());
                        DOROD_FUZZ_CHECK(solution.factorOffsets.size() == size_t(system.GetPointCount()) + 1);
                        for (uint32_t cluster : solution.factorClusters)
                            DOROD_FUZZ_CHECK(cluster < uint32_t(system.GetClusterCount()));
                    }
                    Enlighten::ReleaseSystemSolutionSpace(space);
                }
        }
        const int32_t albedoSize = Enlighten::CalcAlbedoBufferSize(workspace);
        void* albedo = AllocateSolverFuzzMemory(albedoSize);
        if (albedo != nullptr)
            DOROD_FUZZ_CHECK(Enlighten::CreateAlbedoBuffer(workspace, albedo) != nullptr);
        FreeSolverFuzzMemory(albedo);
    }
    Enlighten::ReleasePrecomputedData(core);
    Enlighten::ReleaseVisibilityData(visibility);
    Enlighten::ReleasePrecomputedData(workspace);
}

void FuzzSolverProbeSet(const uint8_t* data, size_t size)
{
    SolverFuzzStream stream(data, size);
    Enlighten::RadProbeSetCore* core = Enlighten::ReadRadProbeSetCore(stream, ~0u);
    if (core == nullptr)
        return;
    std::vector<float> output(27 * 64);
    if (Enlighten::CpuProbeSet* set =
            Enlighten::CpuProbeSet::Create(core, output.data(), int32_t(output.size() * sizeof(float))))
    {
        DOROD_FUZZ_CHECK(set->GetProbeCount() >= 0 && set->GetProbeCount() <= 64);
        set->Release();
    }
    Enlighten::ReleasePrecomputedData(core);
}

void FuzzSolverMaterial(const uint8_t* data, size_t size)
{
    const uint8_t* caw = nullptr;
    size_t cawSize = 0;
    if (!NextSolverFuzzPiece(data, size, caw, cawSize))
        return;
    SolverFuzzStream cawStream(caw, cawSize), iwsStream(data, size);
    Enlighten::ClusterAlbedoWorkspaceMaterialData* material = Enlighten::ReadClusterAlbedoWorkspaceMaterialData(cawStream);
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(iwsStream, ~0u);
    if (material != nullptr && workspace != nullptr)
    {
        void* dynamicMemory = AllocateSolverFuzzMemory(Enlighten::CalcDynamicMaterialWorkspaceSize(material));
        void* albedoMemory = AllocateSolverFuzzMemory(Enlighten::CalcAlbedoBufferSize(workspace));
        Enlighten::DynamicMaterialWorkspace* dynamic =
            dynamicMemory != nullptr ? Enlighten::CreateDynamicMaterialWorkspace(material, dynamicMemory) : nullptr;
        Enlighten::AlbedoBuffer* albedo =
            albedoMemory != nullptr ? Enlighten::CreateAlbedoBuffer(workspace, albedoMemory) : nullptr;
        if (dynamic != nullptr && albedo != nullptr)
        {
            // A 4 x 4 texture of 8-bit texels.
            uint8_t texels[4 * 4 * 4];
            for (size_t i = 0; i < sizeof(texels); ++i)
                texels[i] = uint8_t(i * 7);
            const Enlighten::InputTextureSamplePointer texture = {texels, nullptr, 4, 4, 16};
            Enlighten::InitialiseAlbedoBufferFromTexture(dynamic, material, texture, 0, albedo);
            Enlighten::UpdateAlbedoBuffer(dynamic, material, albedo);
        }
        FreeSolverFuzzMemory(albedoMemory);
        FreeSolverFuzzMemory(dynamicMemory);
    }
    Enlighten::ReleasePrecomputedData(workspace);
    Enlighten::ReleasePrecomputedData(material);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Geo::AnsiAllocator counting;
    Geo::SetMemoryAllocator(&counting);
    const uint8_t target = data[0];
    if (target == 0)
        FuzzSolverSystem(data + 1, size - 1);
    else if (target == 1)
        FuzzSolverProbeSet(data + 1, size - 1);
    else
        FuzzSolverMaterial(data + 1, size - 1);
    DOROD_FUZZ_CHECK(counting.GetLiveAllocations() == 0);
    Geo::SetMemoryAllocator(nullptr);
    return 0;
}
