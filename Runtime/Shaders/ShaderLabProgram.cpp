/*
 * Keeps the variants of one shader stage, picks the one that best fits a requested keyword set,
 * and creates its GPU program on demand. A lookup in FindVariant goes from the hashed cache to a
 * scoring scan over the variant list, then to EnsureGpuProgram, and the outcome is cached unless
 * the program turns out unsupported. The variant and keyword lists run in parallel, index for
 * index, and are read without a lock, so adding or removing variants must not overlap with
 * lookups. The cache and the list of unsupported keyword sets have locks of their own. Free
 * functions that accept a null program expose all this through a table of function pointers.
 */
#include "Runtime/Shaders/ShaderLabProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/XXHash.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
// The passes' used-name lists are shared between the variants of a pass (and
// its stages), which may create their GPU programs on different threads.
std::mutex& UsedNamesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Leaves the list sorted and without duplicates: {3, 7} merged with a reported {7, 1} becomes {1,
// 3, 7}. A null list or an empty report returns before the mutex is taken.
void MergeUsedNames(GpuProgramNameList* usedNames, const GpuProgramNameList& reported)
{
    if (usedNames == nullptr || reported.empty())
        return;
    std::lock_guard<std::mutex> lock(UsedNamesMutex());
    for (int32_t id : reported)
        usedNames->push_back(id);
    std::sort(usedNames->begin(), usedNames->end());
    usedNames->resize_uninitialized(size_t(std::unique(usedNames->begin(), usedNames->end()) - usedNames->begin()));
}

// Variants stand without a supported GPU program on the null device (and
// without any device): nothing there compiles.
bool ProgramsAlwaysStand()
{
    GfxDevice* device = GetGfxDevice();
    return device == nullptr || device->GetRenderer() == kGfxRendererNull;
}

// The device is told while the object still exists; the delete then runs the destructor, which
// releases the GPU program. The order cannot be swapped, because the device receives the pointer
// itself.
void DestroyVariant(ShaderLab::SubProgram* sub)
{
    if (sub == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DestroySubProgram(sub);
    delete sub;
}

// A GPU program is handed back to the device while there is one; a plain delete is the fallback
// once the device is gone.
void DestroyProgramThroughDevice(GpuProgram* program)
{
    if (program == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DestroyGpuProgram(program);
    else
        delete program;
}

// Counts the bits of a that are also in mask, or, with invertMask, those that are not. With a =
// {5, 9} and mask = {5, 8} the results are 1 and 1.
int PopCount256(const ShaderKeywordSet& a, const ShaderKeywordSet& mask, bool invertMask)
{
    int count = 0;
    for (int i = 0; i < 4; ++i)
        count += std::popcount(a.words[i] & (invertMask ? ~mask.words[i] : mask.words[i]));
    return count;
}

// The AND of the four words has every bit set only if each word does. VariantCache uses this value
// as its mark for an empty slot.
bool IsAllOnes(const ShaderKeywordSet& keywords)
{
    return (keywords.words[0] & keywords.words[1] & keywords.words[2] & keywords.words[3]) == ~uint64_t(0);
}
} // namespace

// Hashes the set as 32 bytes in little-endian order, so equal sets give the same hash whatever the
// byte order of the machine.
uint32_t HashShaderKeywordSetForCache(const ShaderKeywordSet& keywords)
{
    static_assert(sizeof(keywords.words) == 32, "a keyword set is 32 bytes");
    if constexpr (std::endian::native == std::endian::little)
        return ComputeXXHash32(keywords.words, sizeof(keywords.words), kShaderHashSeed);
    // Elsewhere the bytes are laid out by hand, lowest first: a word of 0x0102 becomes 02, 01 and
    // six zeros, as it would lie in little-endian memory.
    uint8_t bytes[32];
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 8; ++b)
            bytes[w * 8 + b] = uint8_t(keywords.words[w] >> (8 * b));
    return ComputeXXHash32(bytes, sizeof(bytes), kShaderHashSeed);
}

ShaderKeywordSet AllShaderKeywordsSet()
{
    ShaderKeywordSet all;
    for (uint64_t& word : all.words)
        word = ~uint64_t(0);
    return all;
}

namespace ShaderLab
{
// ---- SubProgram ---------------------------------------------------------------

SubProgram::SubProgram(const char* shaderName, int32_t programType, const uint8_t* code, size_t codeSize,
                       GpuProgramNameList* usedNames, const ShaderKeywordSet& keywords)
    : m_Keywords(keywords), m_ProgramType(programType), m_ShaderName(shaderName != nullptr ? shaderName : ""),
      m_UsedNames(usedNames)
{
    // Filled with -1 before anything else writes the map, since EnsureGpuProgram copies the whole
    // array into the creation request.
    for (int32_t& attribute : m_ChannelMap)
        attribute = -1;
    if (code != nullptr && codeSize != 0)
    {
        // The code is copied, so the caller's buffer need not outlive the constructor. The
        // usedNames pointer is kept as it is, however, and must stay valid for as long as
        // EnsureGpuProgram can run.
        m_Code.resize_uninitialized(codeSize, true);
        std::memcpy(m_Code.data(), code, codeSize);
    }
}

SubProgram::~SubProgram()
{
    ReleaseGpuProgram();
}

// Takes ownership of the program and destroys the one it replaces; passing the current program
// again destroys nothing. The ready flag is written after the pointer, so a thread that sees it
// set also sees the program.
void SubProgram::SetGpuProgram(GpuProgram* program)
{
    GpuProgram* previous = m_GpuProgram.exchange(program, std::memory_order_acq_rel);
    if (previous != nullptr && previous != program)
        DestroyProgramThroughDevice(previous);
    m_GpuProgramReady.store(program != nullptr, std::memory_order_release);
}

void SubProgram::ReleaseGpuProgram()
{
    SetGpuProgram(nullptr);
}

// Returns the GPU program, creating it on first use. Several threads may create one at the same
// time without holding a lock; the compare-exchange lets a single result through, and the others
// destroy theirs and wait for the winner. Returns null for program type 0, without a device, or
// when creation fails.
GpuProgram* SubProgram::EnsureGpuProgram()
{
    if (m_GpuProgramReady.load(std::memory_order_acquire))
        return m_GpuProgram.load(std::memory_order_acquire);
    if (m_ProgramType == 0)
        return nullptr;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return nullptr;

    // The request's copies are taken under the creation lock, so that the
    // publisher cannot free the code while they are read; a program that is
    // published already (its publisher finishing) is waited for instead.
    GpuProgramCreateInfo info;
    GpuProgramNameList reported(kMemShader);
    dynamic_array<uint8_t> code(kMemShader);
    core::string name;
    bool alreadyPublished = false;
    {
        // The publisher sets m_GpuProgram before it takes the write lock to free the code. A null
        // pointer seen under this read lock therefore means that the code and name are still
        // whole.
        ReadSpinLockScope lock(m_CreationLock);
        if (m_GpuProgram.load(std::memory_order_acquire) != nullptr)
            alreadyPublished = true;
        else
        {
            code = m_Code;
            name = m_ShaderName;
            info.parameters = m_Parameters;
        }
    }

    if (!alreadyPublished)
    {
        info.shaderName = name.c_str();
        info.nameList = &reported;
        static_assert(sizeof(m_ChannelMap) == sizeof(info.stageWordsA) + sizeof(info.stageWordsB),
                      "the channel map fills both stage word blocks");
        // The channel map is cut into two consecutive blocks: its first bytes fill stageWordsA and
        // the rest fill stageWordsB.
        std::memcpy(info.stageWordsA, m_ChannelMap, sizeof(info.stageWordsA));
        std::memcpy(info.stageWordsB, reinterpret_cast<const uint8_t*>(m_ChannelMap) + sizeof(info.stageWordsA),
                    sizeof(info.stageWordsB));
        info.flag = 0;

        // Runs outside the lock, on the local copies, so a slow compile does not block other
        // threads. The request also carries answers back: nameList, builtParameters and resultWord
        // are read after the call.
        GpuProgram* created = device->CreateGpuProgram(m_ProgramType, code.data(), code.size(), info);
        if (created != nullptr)
        {
            if (created->IsSupported())
                device->SetGpuProgramName(created, name.c_str());
            std::memcpy(created->m_StageWordsA, info.stageWordsA, sizeof(created->m_StageWordsA));
            std::memcpy(created->m_StageWordsB, info.stageWordsB, sizeof(created->m_StageWordsB));
        }
        // The ready flag stays false here, so a later call tries the creation again. Names
        // reported by the failed attempt are still merged.
        if (created == nullptr)
        {
            // Nothing to publish; the variant stays without a program and is
            // treated as unsupported by its program.
            MergeUsedNames(m_UsedNames, reported);
            return nullptr;
        }

        GpuProgram* expected = nullptr;
        if (m_GpuProgram.compare_exchange_strong(expected, created, std::memory_order_acq_rel,
                                                 std::memory_order_acquire))
        {
            {
                // Only the winner of the exchange gets here. It replaces the parameters if the
                // device built new ones, and a resultWord of -1 leaves the vertex input mask as it
                // was.
                WriteSpinLockScope lock(m_CreationLock);
                if (info.builtParameters != nullptr)
                    m_Parameters = *info.builtParameters;
                if (info.resultWord != -1)
                    m_VertexInputMask = uint32_t(info.resultWord);
                m_Code.clear_dealloc();
                core::string().swap(m_ShaderName);
            }
            MergeUsedNames(m_UsedNames, reported);
            // Set last, so that a thread which finds the flag true also sees the new parameters
            // and input mask.
            m_GpuProgramReady.store(true, std::memory_order_release);
            return created;
        }
        // Another thread published first, so this copy is surplus, and the names it reported are
        // dropped with it.
        device->DestroyGpuProgram(created);
    }

    // The pointer becomes visible before the winner has stored the parameters, so waiting for the
    // pointer alone would let a caller read them half written.
    while (!m_GpuProgramReady.load(std::memory_order_acquire))
        std::this_thread::yield();
    return m_GpuProgram.load(std::memory_order_acquire);
}

// ---- VariantCache -------------------------------------------------------------

VariantCache::VariantCache()
{
    Reset();
}

// Every slot gets the all-ones key, which stands for empty. Indexing with size - 1 as a mask needs
// a power-of-two size, and doubling in Insert preserves that.
void VariantCache::Reset()
{
    Slot empty{AllShaderKeywordsSet(), 0, nullptr};
    m_Slots.assign(kMinimumSize, empty);
    m_Slots.shrink_to_fit();
    m_Count = 0;
}

// Linear probing from the hash position, ending at the first empty slot. True with a null result
// is a valid answer: it means that the lookup was done before and found no variant. The all-ones
// key cannot be stored, so it is refused at once.
bool VariantCache::Find(const ShaderKeywordSet& key, uint32_t hash, SubProgram*& result) const
{
    if (IsAllOnes(key))
        return false;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = hash & mask, probes = 0; probes < m_Slots.size(); i = (i + 1) & mask, ++probes)
    {
        const Slot& slot = m_Slots[i];
        if (IsAllOnes(slot.key))
            return false;
        if (slot.hash == hash && slot.key == key)
        {
            result = slot.value;
            return true;
        }
    }
    return false;
}

// An existing key has its value overwritten, so two threads that resolve the same keywords one
// after the other leave a single entry. Returns false only for the all-ones key.
bool VariantCache::Insert(const ShaderKeywordSet& key, uint32_t hash, SubProgram* value)
{
    if (IsAllOnes(key))
        return false;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = hash & mask, probes = 0; probes < m_Slots.size(); i = (i + 1) & mask, ++probes)
    {
        Slot& slot = m_Slots[i];
        if (IsAllOnes(slot.key))
            break;
        if (slot.hash == hash && slot.key == key)
        {
            slot.value = value;
            return true;
        }
    }

    // Keeps the table less than half full, which keeps probe runs short and guarantees the empty
    // slot that the loop below relies on. With 64 slots and 31 entries, 32 >= 32 doubles the size
    // to 128 before the next entry goes in.
    size_t size = m_Slots.size();
    while (m_Count + 1 >= size / 2)
        size *= 2;
    if (size != m_Slots.size())
        Grow(size);

    // The mask and position are worked out again because Grow may have changed the size and moved
    // the entries.
    const size_t newMask = m_Slots.size() - 1;
    size_t i = hash & newMask;
    while (!IsAllOnes(m_Slots[i].key))
        i = (i + 1) & newMask;
    m_Slots[i] = Slot{key, hash, value};
    ++m_Count;
    return true;
}

// Places entries again by their stored hash, without comparing keys, since those in the old table
// are already distinct. The count does not change.
void VariantCache::Grow(size_t size)
{
    std::vector<Slot> old;
    old.swap(m_Slots);
    m_Slots.assign(size, Slot{AllShaderKeywordsSet(), 0, nullptr});
    const size_t mask = size - 1;
    for (const Slot& slot : old)
    {
        if (IsAllOnes(slot.key))
            continue;
        size_t i = slot.hash & mask;
        while (!IsAllOnes(m_Slots[i].key))
            i = (i + 1) & mask;
        m_Slots[i] = slot;
    }
}

// ---- Program ------------------------------------------------------------------

Program::Program(MemLabel label, size_t reserve, int32_t stage, int32_t programID)
    : ThreadSharedObject<Program>(label), m_ProgramID(programID), m_Stage(stage)
{
    m_SubPrograms.reserve(reserve);
    m_VariantKeywords.reserve(reserve);
}

Program::~Program()
{
    for (SubProgram* sub : m_SubPrograms)
        DestroyVariant(sub);
}

Program* NewProgram(int32_t stage, int32_t programID, size_t reserve)
{
    return NewSharedObject<Program>(kMemShader, reserve, stage, programID);
}

Program* Program::CreateFromSerializedProgram(const SerializedProgram& serialized, int32_t stage, int32_t programID,
                                              GpuProgramNameList* usedNames, const Shader* owner)
{
    Program* program = NewProgram(stage, programID, serialized.m_SubPrograms.size());
    if (program == nullptr)
        return nullptr;
    // The order of the serialized list is kept, which matters twice: the first variant is compiled
    // at once, and earlier ones win ties in FindBestVariant.
    for (const SerializedSubProgram& ssp : serialized.m_SubPrograms)
        program->AddSubProgram(Shader::CreateFromBinaryData(ssp, usedNames, owner));
    return program;
}

Program* CreatePassStageProgram(const SerializedProgram& serialized, int stage, int32_t programID,
                                GpuProgramNameList* usedNames, const Shader* owner)
{
    Program* program = Program::CreateFromSerializedProgram(serialized, stage, programID, usedNames, owner);
    if (program != nullptr)
        program->UpdateShadowVariantsFlag();
    return program;
}

void ReleasePassStageProgram(Program* program)
{
    if (program != nullptr)
        program->Release();
}

bool PassStageProgramHasShadowVariants(const Program* program)
{
    return program != nullptr && program->HasShadowVariants();
}

namespace
{
bool PassStageProgramIsUsable(const Program* program) { return program != nullptr && program->IsUsable(); }

void PassStageProgramCollectUnsupported(const Program* program, KeywordSetList& out)
{
    if (program != nullptr)
        program->CollectUnsupportedVariants(out);
}

bool PassStageProgramHasAnyVariantIn(const Program* program, const KeywordSetList& list)
{
    return program != nullptr && program->HasAnyVariantIn(list);
}

void PassStageProgramUpdateShadowVariants(Program* program)
{
    if (program != nullptr)
        program->UpdateShadowVariantsFlag();
}

void PassStageProgramRemoveVariants(Program* program, const KeywordSetList& list)
{
    if (program == nullptr)
        return;
    program->RemoveVariants(list);
    program->UpdateShadowVariantsFlag();
}
} // namespace

// The wrappers registered here take a null stage program as a normal case: the queries answer
// false and the other calls do nothing.
void InstallProgramServices()
{
    ProgramServices services;
    services.create = &CreatePassStageProgram;
    services.release = &ReleasePassStageProgram;
    services.hasShadowVariants = &PassStageProgramHasShadowVariants;
    services.isUsable = &PassStageProgramIsUsable;
    services.updateShadowVariantsFlag = &PassStageProgramUpdateShadowVariants;
    services.collectUnsupportedVariants = &PassStageProgramCollectUnsupported;
    services.hasAnyVariantIn = &PassStageProgramHasAnyVariantIn;
    services.removeVariants = &PassStageProgramRemoveVariants;
    SetProgramServices(&services);
}

// Takes ownership of sub. Only the first non-null one is compiled here; the rest wait until
// FindVariant picks them. A variant whose GPU program is null is kept, while one that has an
// unsupported program is destroyed and only its keywords are remembered.
void Program::AddSubProgram(SubProgram* sub)
{
    if (sub == nullptr)
        return;
    const bool first = !m_Filled;
    m_Filled = true;
    if (first)
        sub->EnsureGpuProgram();
    GpuProgram* gpu = sub->GetGpuProgram();
    if (gpu == nullptr || gpu->IsSupported() || ProgramsAlwaysStand())
    {
        m_SubPrograms.push_back(sub);
        m_VariantKeywords.push_back(sub->GetKeywords());
        return;
    }
    {
        WriteSpinLockScope lock(m_UnsupportedLock);
        m_UnsupportedVariants.push_back(sub->GetKeywords());
    }
    DestroyVariant(sub);
}

// The caller must hold m_UnsupportedLock, for reading or writing.
bool Program::IsUnsupportedLocked(const ShaderKeywordSet& keywords) const
{
    return std::find(m_UnsupportedVariants.begin(), m_UnsupportedVariants.end(), keywords) !=
           m_UnsupportedVariants.end();
}

// Returns the index of the best-scoring variant that is not marked unsupported, or -1 if there is
// none. On equal scores the earlier variant stays.
int Program::FindBestVariant(const ShaderKeywordSet& keywords) const
{
    ReadSpinLockScope lock(m_UnsupportedLock);
    int best = -1;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < m_VariantKeywords.size(); ++i)
    {
        const ShaderKeywordSet& variant = m_VariantKeywords[i];
        const int matched = PopCount256(variant, keywords, false);
        const int extra = PopCount256(variant, keywords, true);
        // One keyword that was not requested cancels 16 that match. For a request of {5, 8}, the
        // variant {5, 8} scores 2, {5} scores 1, the empty set 0 and {5, 9} 1 - 16 = -15. Starting
        // from INT_MIN lets a negative score still win when nothing better exists.
        const int score = matched - 16 * extra;
        if (score > bestScore && !IsUnsupportedLocked(variant))
        {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}

// May return null when no variant is eligible. With kStatusUnsupported the returned variant is not
// null but lacks a supported program, so callers that care must check status. matched is written
// only in that case.
SubProgram* Program::FindVariant(const ShaderKeywordSet& keywords, ShaderKeywordSet* matched, int* status)
{
    if (status != nullptr)
        *status = kStatusOK;
    if (m_ProgramID == -1 && m_SubPrograms.empty())
        return nullptr;

    // A request with all bits set equals the cache's empty mark, so it skips the cache and is
    // scored on each call.
    const bool cacheable = !IsAllOnes(keywords);
    const uint32_t hash = cacheable ? HashShaderKeywordSetForCache(keywords) : 0;
    if (cacheable)
    {
        std::shared_lock<std::shared_mutex> lock(m_CacheMutex);
        SubProgram* cached = nullptr;
        if (m_Cache.Find(keywords, hash, cached))
            return cached;
    }

    // The cache lock is released by now, so two threads may resolve the same keywords together;
    // both then insert under the exclusive lock.
    const int index = FindBestVariant(keywords);
    SubProgram* sub = index >= 0 ? m_SubPrograms[size_t(index)] : nullptr;
    if (sub != nullptr)
    {
        GpuProgram* gpu = sub->EnsureGpuProgram();
        if (!((gpu != nullptr && gpu->IsSupported()) || ProgramsAlwaysStand()))
        {
            // The failure is not cached, so the next call scans again. The chosen variant's own
            // keywords are marked only if the caller passed matched; from then on FindBestVariant
            // skips it and can settle on another.
            MarkVariantUnsupported(keywords);
            if (matched != nullptr)
            {
                MarkVariantUnsupported(sub->GetKeywords());
                *matched = sub->GetKeywords();
            }
            if (status != nullptr)
                *status = kStatusUnsupported;
            return sub;
        }
    }

    if (cacheable)
    {
        std::unique_lock<std::shared_mutex> lock(m_CacheMutex);
        m_Cache.Insert(keywords, hash, sub);
    }
    return sub;
}

void Program::MarkVariantUnsupported(const ShaderKeywordSet& keywords)
{
    WriteSpinLockScope lock(m_UnsupportedLock);
    if (!IsUnsupportedLocked(keywords))
        m_UnsupportedVariants.push_back(keywords);
}

bool Program::HasAnyVariantIn(const ShaderKeywordSetList& list) const
{
    for (const ShaderKeywordSet& variant : m_VariantKeywords)
        if (std::find(list.begin(), list.end(), variant) != list.end())
            return true;
    return false;
}

// Removes each variant whose keywords equal an entry of the list. The cache goes first because it
// holds raw pointers to the variants destroyed below.
void Program::RemoveVariants(const ShaderKeywordSetList& list)
{
    {
        std::unique_lock<std::shared_mutex> lock(m_CacheMutex);
        m_Cache.Reset();
    }
    for (const ShaderKeywordSet& removed : list)
    {
        size_t i = 0;
        while (i < m_VariantKeywords.size())
        {
            if (m_VariantKeywords[i] != removed)
            {
                ++i;
                continue;
            }
            // The last element fills the gap in both lists, keeping them parallel, and i stays put
            // so that the moved element is checked too: removing A from [A, B, C] leaves [C, B].
            // The changed order can alter which variant wins a tie.
            DestroyVariant(m_SubPrograms[i]);
            m_SubPrograms[i] = m_SubPrograms.back();
            m_VariantKeywords[i] = m_VariantKeywords.back();
            m_SubPrograms.pop_back();
            m_VariantKeywords.pop_back();
        }
    }
}

// Appends to out without clearing it, so the sets of several programs can be gathered in one list.
void Program::CollectUnsupportedVariants(ShaderKeywordSetList& out) const
{
    ReadSpinLockScope lock(m_UnsupportedLock);
    out.insert(out.end(), m_UnsupportedVariants.begin(), m_UnsupportedVariants.end());
}

// The flag is worked out from the current keyword list and does not follow later changes by
// itself, so it must be refreshed after variants are added or removed. The three bits make the
// mask 0xE0 in the first word.
void Program::UpdateShadowVariantsFlag()
{
    // "SHADOWS_DEPTH", "SHADOWS_SCREEN" and "SHADOWS_CUBE" are built-in
    // keywords 5, 6 and 7.
    const uint64_t shadowBits = (uint64_t(1) << 5) | (uint64_t(1) << 6) | (uint64_t(1) << 7);
    m_ShadowVariants = false;
    for (const ShaderKeywordSet& variant : m_VariantKeywords)
        if ((variant.words[0] & shadowBits) != 0)
            m_ShadowVariants = true;
}

size_t Program::GetVariantCacheSize() const
{
    std::shared_lock<std::shared_mutex> lock(m_CacheMutex);
    return m_Cache.GetSize();
}

size_t Program::GetVariantCacheCount() const
{
    std::shared_lock<std::shared_mutex> lock(m_CacheMutex);
    return m_Cache.GetCount();
}
} // namespace ShaderLab
