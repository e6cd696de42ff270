// The per-stage program of a pass and its compiled variants.
//
// A Program holds every compiled variant (SubProgram) of one stage of a pass
// with the keyword set it was compiled for. FindVariant picks the variant
// that best fits a requested keyword set (matched keywords count 1 each,
// keywords the variant needs but the request lacks cost 16 each; ties keep
// the earlier variant), remembers the answer in a small open-addressed cache
// and creates the variant's GPU program the first time it is chosen.
// Variants whose GPU program the device cannot run are listed as unsupported
// and skipped from then on; RemoveVariants drops them outright when
// rendering is not jobified.
//
// Threads: FindVariant, FindBestVariant, MarkVariantUnsupported and
// SubProgram::EnsureGpuProgram run on any drawing thread at once. The cache
// is guarded by the program's shared mutex (lookups shared, insertion with
// its growth and the reset exclusive); the unsupported list by its spin
// lock. AddSubProgram and RemoveVariants change the variant arrays and run
// only while no thread draws with the program.
#pragma once

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

class GpuProgram;
class Shader;
struct SerializedProgram;

enum
{
    // Source ShaderChannels a variant maps to vertex attributes.
    kSubProgramChannelMapSize = 8,
    // Binding targets 12 to 27 are the generic vertex attributes 0 to 15.
    kFirstVertexAttributeTarget = 12,
    kLastVertexAttributeTarget = 27
};

// Seed of the shader side's xxHash32 keys.
const uint32_t kShaderHashSeed = 0x8F37154Bu;

// xxHash32 of the set's 32 bytes (four little-endian 64-bit words) with the
// shader seed.
uint32_t HashShaderKeywordSetForCache(const ShaderKeywordSet& keywords);

// The set with all 256 bits on; it marks the empty slots of a variant cache
// and so is never cached itself.
ShaderKeywordSet AllShaderKeywordsSet();

namespace ShaderLab
{
// One compiled variant of a pass stage.
class SubProgram
{
public:
    // usedNames (may be null) is the pass's sorted list of referenced
    // property names; it is shared, not owned.
    SubProgram(const char* shaderName, int32_t programType, const uint8_t* code, size_t codeSize,
               GpuProgramNameList* usedNames, const ShaderKeywordSet& keywords);
    // Destroys the GPU program, when there is one, through the device.
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    GpuProgramParameters& GetParameters() { return m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    // ShaderChannel bits the variant reads.
    uint32_t GetVertexInputMask() const { return m_VertexInputMask; }
    void SetVertexInputMask(uint32_t mask) { m_VertexInputMask = mask; }
    // Generic vertex attribute 0..15 of source channel 0..7, or -1.
    int32_t GetChannelAttribute(int channel) const
    {
        return channel >= 0 && channel < kSubProgramChannelMapSize ? m_ChannelMap[channel] : -1;
    }
    void SetChannelAttribute(int channel, int32_t attribute)
    {
        if (channel >= 0 && channel < kSubProgramChannelMapSize)
            m_ChannelMap[channel] = attribute;
    }

    // The published GPU program, or null while none was created (or the
    // device could not create one).
    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }
    // Takes ownership of program (destroying an earlier one). Building and
    // tests only: never while another thread may create the program.
    void SetGpuProgram(GpuProgram* program);
    // Creates the GPU program through the main device when there is none.
    // Any thread; when several threads create the same variant at once,
    // exactly one program is published and the others are destroyed. Type 0
    // creates nothing and logs nothing. Returns the published program or null.
    GpuProgram* EnsureGpuProgram();
    // Destroys the GPU program through the device and forgets it.
    void ReleaseGpuProgram();

    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int32_t GetProgramType() const { return m_ProgramType; }
    // Freed once the GPU program exists.
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }
    const core::string& GetShaderName() const { return m_ShaderName; }
    GpuProgramNameList* GetUsedNames() const { return m_UsedNames; }

private:
    GpuProgramParameters m_Parameters;
    uint32_t m_VertexInputMask = 0;
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    // Set once the published program's parameters, mask and the freeing of
    // the code are done; a creator that lost the race waits for it.
    std::atomic<bool> m_GpuProgramReady{false};
    // Guards the code, the name, the parameters and the mask between the
    // creators that copy them and the one that publishes.
    mutable ReadWriteSpinLock m_CreationLock;
    int32_t m_ChannelMap[kSubProgramChannelMapSize];
    ShaderKeywordSet m_Keywords;
    int32_t m_ProgramType;
    dynamic_array<uint8_t> m_Code{kMemShader};
    core::string m_ShaderName;
    GpuProgramNameList* m_UsedNames;
};

// The variant cache of a Program: an open-addressed table of requested
// keyword sets and the variant chosen for each (null for "none"). Its size is
// a power of two, at least 32; before an insertion it doubles until the
// entries stay below half of it. The hash of each key is stored with it.
// Not synchronised: the Program guards it.
class VariantCache
{
public:
    static constexpr size_t kMinimumSize = 32;

    VariantCache();

    // Whether key is cached; its answer goes to result.
    bool Find(const ShaderKeywordSet& key, uint32_t hash, SubProgram*& result) const;
    // Adds key (or replaces its answer). The all-ones set is refused (false).
    bool Insert(const ShaderKeywordSet& key, uint32_t hash, SubProgram* value);
    // Back to the empty 32-slot table.
    void Reset();

    size_t GetSize() const { return m_Slots.size(); }
    size_t GetCount() const { return m_Count; }

private:
    struct Slot
    {
        ShaderKeywordSet key;
        uint32_t hash;
        SubProgram* value;
    };
    void Grow(size_t size);

    std::vector<Slot> m_Slots;
    size_t m_Count = 0;
};

typedef std::vector<ShaderKeywordSet> ShaderKeywordSetList;

// The variants of one stage of a pass. Reference counted (starts at 1): the
// passes that hold it share it, and the last Release destroys it. Make one
// with NewProgram.
class Program : public ThreadSharedObject<Program>
{
public:
    enum
    {
        kStatusOK = 0,
        kStatusUnsupported = 2
    };

    // reserve sizes the variant arrays; stage 0 to 5; programID is the
    // serialized program id (-1 for none).
    Program(MemLabel label, size_t reserve, int32_t stage, int32_t programID = -1);
    // Hands every variant to the device (GfxDevice::DestroySubProgram) and
    // frees it.
    ~Program() override;

    // A program for stage from its serialized variants, in order: each one
    // made for this device (Shader::CreateFromBinaryData with owner's blob;
    // owner may be null) is added, so that the first gets its GPU program at
    // once. Always a program (null only when allocation fails); it is not
    // usable when no variant was for this device. usedNames is the pass's
    // list of referenced property ids.
    static Program* CreateFromSerializedProgram(const SerializedProgram& serialized, int32_t stage,
                                                int32_t programID, GpuProgramNameList* usedNames,
                                                const Shader* owner);

    // Takes ownership of sub (in serialized order). The first variant offered
    // gets its GPU program at once; a variant whose GPU program exists and is
    // unsupported on a real device is not kept: its keywords go to the
    // unsupported list and it is freed.
    void AddSubProgram(SubProgram* sub);

    // The variant to draw with for keywords, or null. status (may be null)
    // receives kStatusOK, or kStatusUnsupported when the chosen variant's GPU
    // program cannot run: matched (may be null) then receives that variant's
    // keywords, and the answer is not cached.
    SubProgram* FindVariant(const ShaderKeywordSet& keywords, ShaderKeywordSet* matched = nullptr,
                            int* status = nullptr);
    // The index of the best supported variant for keywords, or -1.
    int FindBestVariant(const ShaderKeywordSet& keywords) const;
    // Adds keywords to the unsupported list (once).
    void MarkVariantUnsupported(const ShaderKeywordSet& keywords);
    // Whether some variant's keywords equal some set of list.
    bool HasAnyVariantIn(const ShaderKeywordSetList& list) const;
    // Drops every variant whose keywords are in list and empties the cache.
    // Not while other threads draw with the program.
    void RemoveVariants(const ShaderKeywordSetList& list);
    // Appends the unsupported list to out (under its lock).
    void CollectUnsupportedVariants(ShaderKeywordSetList& out) const;
    // Filled and holding at least one variant.
    bool IsUsable() const { return m_Filled && !m_SubPrograms.empty(); }
    void UpdateShadowVariantsFlag();
    bool HasShadowVariants() const { return m_ShadowVariants; }

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[size_t(index)]; }
    const ShaderKeywordSet& GetVariantKeywords(int index) const { return m_VariantKeywords[size_t(index)]; }
    int32_t GetProgramID() const { return m_ProgramID; }
    int32_t GetStage() const { return m_Stage; }
    bool IsFilled() const { return m_Filled; }
    // Cache figures, for tests and statistics.
    size_t GetVariantCacheSize() const;
    size_t GetVariantCacheCount() const;

private:
    bool IsUnsupportedLocked(const ShaderKeywordSet& keywords) const;

    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_VariantKeywords;
    mutable std::shared_mutex m_CacheMutex;
    VariantCache m_Cache;
    mutable ReadWriteSpinLock m_UnsupportedLock;
    ShaderKeywordSetList m_UnsupportedVariants;
    int32_t m_ProgramID;
    int32_t m_Stage;
    bool m_Filled = false;
    bool m_ShadowVariants = false;
};

// A new program under the shader label, with one reference; null when the
// allocation fails.
Program* NewProgram(int32_t stage, int32_t programID = -1, size_t reserve = 0);

// Drops one reference, for holders such as std::unique_ptr.
struct ProgramReleaser
{
    void operator()(Program* program) const
    {
        if (program != nullptr)
            program->Release();
    }
};
typedef std::unique_ptr<Program, ProgramReleaser> ProgramHolder;

// The operations that a pass's render state needs of its stage programs: a
// stage's program as the pass holds it (built as CreateFromSerializedProgram
// does, with its shadow-variant flag; possibly not usable, which the pass's
// state checks), the release of the pass's reference, and the shadow-variant
// flag.
Program* CreatePassStageProgram(const SerializedProgram& serialized, int stage, int32_t programID,
                                GpuProgramNameList* usedNames, const Shader* owner);
void ReleasePassStageProgram(Program* program);
bool PassStageProgramHasShadowVariants(const Program* program);
// Installs these, with the variant operations, as the runtime objects'
// program services (ShaderLabObjects.h). The shader runtime's start-up calls
// it. Main thread.
void InstallProgramServices();
} // namespace ShaderLab
