/*
 * Checks how the variants of a shader stage are scored against requested keywords, cached, created
 * on the device, published, marked unsupported and removed, and how binary entries are parsed.
 * Helpers build keyword sets and programs, and a device derived from the null device makes
 * programs from plain text such as "ok" or "fail", so the text of a variant decides its fate. A
 * request goes through FindVariant to a variant, which asks the device for its program; the tests
 * compare the index, the status and the device's counters. The device replaces the global device
 * pointers and graphics caps while it lives, so tests declare it before the programs that call it,
 * and these are then destroyed first. The racing tests run the same path from eight threads and
 * settle the counts after joining them.
 */
#include "Runtime/Shaders/ShaderLabProgram.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Builds a set by enabling each listed bit, so the order of the list does not matter and an empty
// list gives the empty set.
ShaderKeywordSet ProgramTestKeywords(std::initializer_list<int> indices)
{
    ShaderKeywordSet set;
    for (int index : indices)
        set.Enable(index);
    return set;
}

// Enables the half-open range from first up to first + count: (10, 16) gives keywords 10 to 25,
// and a count of zero gives the empty set.
ShaderKeywordSet ProgramTestKeywordRange(int first, int count)
{
    ShaderKeywordSet set;
    for (int i = 0; i < count; ++i)
        set.Enable(first + i);
    return set;
}

// The code's text steers ProgramTestDevice, and the default type 4 is the one type that device
// lists in its caps. The caller owns the result until it is handed to AddSubProgram.
ShaderLab::SubProgram* NewProgramTestVariant(const ShaderKeywordSet& keywords, const char* code = "ok",
                                             int32_t programType = 4, GpuProgramNameList* usedNames = nullptr)
{
    // The length comes from strlen, so the terminating zero is not part of the code and the device
    // can compare the text exactly.
    return new ShaderLab::SubProgram("ProgramTestShader", programType, reinterpret_cast<const uint8_t*>(code),
                                     std::strlen(code), usedNames, keywords);
}

// A device that reports an OpenGL ES renderer (so that support matters) and
// makes its programs itself, from the code's text: "unsupported" gives a
// program that cannot run, "fail" gives none. It counts what it made and
// destroyed, from any thread, and can hold each creation for a while so that
// racing creators overlap.
class ProgramTestDevice : public GfxDeviceNull
{
public:
    class Program : public GpuProgram
    {
    };

    // Takes over as both the main and the real device, so programs are requested from this object
    // directly unless a test puts a client in front of it.
    ProgramTestDevice()
    {
        m_Renderer = kGfxRendererOpenGLES3x;
        // The previous pointers are read before they are overwritten, since the destructor has to
        // put them back for the next test.
        m_PreviousMain = GetGfxDevice();
        m_PreviousReal = GetRealGfxDevice();
        SetGfxDevice(this);
        SetRealGfxDevice(this);
        // A full copy is kept because the caps are global; the lines below change them in place
        // through a reference.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        // One accepted program type and active tier 1 are what the filtering of serialized
        // variants is tested against: type 9 and tier 0 are left out there.
        caps.gpuProgramTypes[0] = 4;
        caps.gpuProgramTypeCount = 1;
        caps.activeTier = 1;
        caps.supportedShaderRequirements = 0x3;
    }
    // Undoes the constructor, caps included. Programs still alive after this would reach the
    // previous device and miss the counters, so they have to be gone by now.
    ~ProgramTestDevice() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(m_PreviousMain);
        SetRealGfxDevice(m_PreviousReal);
    }

    // Runs on whichever thread asks, several at once in the racing tests. The counters are atomic
    // and the recorded values are written under the mutex; the settings are plain fields, so a
    // test sets them before it starts its threads.
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize,
                                 GpuProgramCreateInfo& info) override
    {
        // Counted before the outcome is known, so a creation that ends in "fail" and returns null
        // still counts as created.
        created.fetch_add(1);
        // The wait is outside the lock. Sleeping with the mutex held would line the creators up
        // one behind the other at this point.
        if (holdMicroseconds != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(holdMicroseconds));
        const std::string text(reinterpret_cast<const char*>(code), codeSize);
        {
            // With racing creators the last one to get here wins, so these two fields are
            // meaningful where a single creation is examined.
            std::lock_guard<std::mutex> lock(mutex);
            lastType = programType;
            // The two blocks of 16 bytes are joined into one run of 32, block A first, which lets
            // a test compare the whole channel map at once.
            lastChannelWords.assign(info.stageWordsA, info.stageWordsA + 16);
            lastChannelWords.insert(lastChannelWords.end(), info.stageWordsB, info.stageWordsB + 16);
        }
        // Names are appended raw, in the given order and with duplicates; ordering and merging
        // them is left to the code under test.
        for (int32_t id : reportedNames)
            if (info.nameList != nullptr)
                info.nameList->push_back(id);
        // Here -1 means "report nothing" and leaves the field of the info as the caller filled it.
        if (resultWord != -1)
            info.resultWord = resultWord;
        if (rewriteParameters)
            info.CreateParameters()->AddTextureParam("_Rewritten", 3, -1, 2, nullptr);
        // The names, the result word and the parameters have been reported by now, so a failed
        // creation may still leave data in the info.
        if (text == "fail")
            return nullptr;
        Program* program = new Program();
        // The program is returned all the same. The caller receives a non-null pointer and has to
        // look at this flag to learn that it cannot run.
        if (text == "unsupported")
            program->m_NotSupported = 1;
        return program;
    }
    // Counts first and then lets the base class dispose of the program, so created minus destroyed
    // gives the programs still alive when no creation failed.
    void DestroyGpuProgram(GpuProgram* program) override
    {
        destroyed.fetch_add(1);
        GfxDeviceNull::DestroyGpuProgram(program);
    }
    // Only counts. It does not forward to the base class, and the sub-program is not touched
    // through the pointer.
    void DestroySubProgram(ShaderLab::SubProgram*) override { destroyedSubPrograms.fetch_add(1); }
    // Records names in the order of the calls, under the mutex because racing creators may name
    // their programs from different threads.
    void SetGpuProgramName(GpuProgram*, const char* name) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.push_back(name);
    }

    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> destroyedSubPrograms{0};
    // Microseconds that each creation sleeps; zero skips the sleep.
    int holdMicroseconds = 0;
    std::vector<int32_t> reportedNames;
    int32_t resultWord = -1;
    bool rewriteParameters = false;

    // Guards names, lastType and lastChannelWords. It is public so that a test can hold it while
    // reading them.
    std::mutex mutex;
    std::vector<std::string> names;
    int lastType = -1;
    std::vector<uint8_t> lastChannelWords;

private:
    GfxDevice* m_PreviousMain;
    GfxDevice* m_PreviousReal;
    GraphicsCaps m_SavedCaps;
};

// A program of the given variants (owned by the test).
ShaderLab::ProgramHolder ProgramTestProgram(const std::vector<ShaderKeywordSet>& variants,
                                                       int32_t programID = 1)
{
    // The holder takes over the reference that comes with a new program, so the program goes when
    // the holder does, unless another reference was added.
    ShaderLab::ProgramHolder program(ShaderLab::NewProgram(1, programID, variants.size()));
    // Variants keep the order of the vector, so a position in the list is also the index that
    // FindBestVariant and GetSubProgram use.
    for (const ShaderKeywordSet& keywords : variants)
        program->AddSubProgram(NewProgramTestVariant(keywords));
    return program;
}

// Shared fixture that has the parameter names and the property name registry set up before each
// test body runs.
class ShaderLabProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuiltinShaderParamNames::Initialize();
        InitializePropertyNameRegistry();
    }
};
} // namespace

// Without a device nothing compiles: every variant stands, and the choice is
// the scoring alone.
TEST_F(ShaderLabProgram, VariantChoiceByScore)
{
    // The scores noted in the cases follow from one point for each matched keyword and minus 16
    // for each keyword of the variant that was not requested. {A,B,C} for {A,B} gives 2 - 16 =
    // -14. A requested keyword that the variant lacks costs nothing, so {A} still gets 1.
    const int A = 1, B = 2, C = 3;
    const ShaderKeywordSet none;
    const struct
    {
        const char* what;
        std::vector<ShaderKeywordSet> variants;
        ShaderKeywordSet requested;
        std::vector<ShaderKeywordSet> unsupported;
        int expected;
    } cases[] = {
        {"{A,B} against {}, {A}, {A,B,C}: 0, 1, -14",
         {none, ProgramTestKeywords({A}), ProgramTestKeywords({A, B, C})},
         ProgramTestKeywords({A, B}),
         {},
         1},
        {"{A} against {B}, {}: -16, 0", {ProgramTestKeywords({B}), none}, ProgramTestKeywords({A}), {}, 1},
        {"equal scores keep the earlier", {ProgramTestKeywords({B}), ProgramTestKeywords({C})}, none, {}, 0},
        {"exact match", {none, ProgramTestKeywords({A}), ProgramTestKeywords({A, B})}, ProgramTestKeywords({A, B}), {},
         2},
        {"16 matched and one extra ties with the empty variant",
         {none, ProgramTestKeywordRange(10, 16) | ProgramTestKeywords({100})},
         ProgramTestKeywordRange(10, 16),
         {},
         0},
        {"17 matched outweigh one extra",
         {none, ProgramTestKeywordRange(10, 17) | ProgramTestKeywords({100})},
         ProgramTestKeywordRange(10, 17),
         {},
         1},
        {"keywords in every word count",
         {ProgramTestKeywords({130}), ProgramTestKeywords({3, 130, 250}), ProgramTestKeywords({3, 250, 251})},
         ProgramTestKeywords({3, 130, 250}),
         {},
         1},
        {"an unsupported best is skipped",
         {none, ProgramTestKeywords({A}), ProgramTestKeywords({A, B})},
         ProgramTestKeywords({A, B}),
         {ProgramTestKeywords({A, B})},
         1},
        {"every variant unsupported", {none, ProgramTestKeywords({A})}, ProgramTestKeywords({A}),
         {none, ProgramTestKeywords({A})}, -1},
        {"no variants", {}, ProgramTestKeywords({A}), {}, -1},
    };
    // Each case goes two ways: FindBestVariant returns the bare index, and FindVariant has to
    // reach the same variant through the cache. A case with no choice expects -1 from the first
    // and null from the second.
    for (const auto& c : cases)
    {
        ShaderLab::ProgramHolder program = ProgramTestProgram(c.variants);
        // Marking goes by the keyword set and leaves the variant in place, so the indices expected
        // by the case do not shift.
        for (const ShaderKeywordSet& keywords : c.unsupported)
            program->MarkVariantUnsupported(keywords);
        EXPECT_EQ(program->FindBestVariant(c.requested), c.expected) << c.what;
        int status = -1;
        ShaderLab::SubProgram* chosen = program->FindVariant(c.requested, nullptr, &status);
        EXPECT_EQ(chosen, c.expected >= 0 ? program->GetSubProgram(c.expected) : nullptr) << c.what;
        // Finding no variant is not an error: the status is OK even where the answer is null, so a
        // caller has to check the pointer too.
        EXPECT_EQ(status, ShaderLab::Program::kStatusOK) << c.what;
    }
}

TEST_F(ShaderLabProgram, AnswersComeFromTheCacheUntilVariantsAreRemoved)
{
    const int A = 1, B = 2;
    const ShaderKeywordSet requested = ProgramTestKeywords({A, B});
    ShaderLab::ProgramHolder program =
        ProgramTestProgram({ShaderKeywordSet(), ProgramTestKeywords({A}), requested});
    // An exact match scores 2 here against 1 for {A} and 0 for the empty set. This first call also
    // fills the one cache entry that the rest of the test watches.
    ShaderLab::SubProgram* exact = program->FindVariant(requested);
    ASSERT_EQ(exact, program->GetSubProgram(2));
    EXPECT_EQ(program->GetVariantCacheCount(), 1u);

    // A mark does not touch the cache: the cached answer stands while scoring
    // would now pick {A}.
    program->MarkVariantUnsupported(requested);
    EXPECT_EQ(program->FindBestVariant(requested), 1);
    EXPECT_EQ(program->FindVariant(requested), exact);
    EXPECT_EQ(program->GetVariantCacheCount(), 1u);

    // Removal empties the cache and the request is scored again.
    ShaderLab::SubProgram* onlyA = program->GetSubProgram(1);
    // Cached answers point at variants, and the one for this request points at the variant being
    // removed. Keeping the entry would hand out a pointer to a destroyed object.
    program->RemoveVariants({requested});
    EXPECT_EQ(program->GetVariantCacheCount(), 0u);
    // The table goes back to its smallest size and does not just lose its entries.
    EXPECT_EQ(program->GetVariantCacheSize(), ShaderLab::VariantCache::kMinimumSize);
    EXPECT_EQ(program->GetSubProgramCount(), 2);
    EXPECT_EQ(program->FindVariant(requested), onlyA);

    // "None" is cached like any answer.
    ShaderLab::ProgramHolder empty = ProgramTestProgram({}, 7);
    // The second call must give the same null from the cache, and the count of one shows that the
    // repeat added no entry.
    EXPECT_EQ(empty->FindVariant(requested), nullptr);
    EXPECT_EQ(empty->FindVariant(requested), nullptr);
    EXPECT_EQ(empty->GetVariantCacheCount(), 1u);
    // ...but a program without an id and without variants answers none at once.
    ShaderLab::ProgramHolder blank = ProgramTestProgram({}, -1);
    EXPECT_EQ(blank->FindVariant(requested), nullptr);
    EXPECT_EQ(blank->GetVariantCacheCount(), 0u);

    // The all-ones set marks empty slots and is answered without caching.
    const ShaderKeywordSet all = AllShaderKeywordsSet();
    // Against all keywords the empty variant scores 0 and {A} scores 1, so index 1 wins. The count
    // stays at the one entry left by the earlier request.
    EXPECT_EQ(program->FindVariant(all), program->GetSubProgram(1));
    EXPECT_EQ(program->FindVariant(all), program->GetSubProgram(1));
    EXPECT_EQ(program->GetVariantCacheCount(), 1u);
}

TEST_F(ShaderLabProgram, CacheGrowsBeforeReachingHalfFullAndKeepsCollidingKeys)
{
    ShaderLab::VariantCache cache;
    EXPECT_EQ(cache.GetSize(), 32u);
    // The all-ones key is refused because a stored entry with it could not be told from an empty
    // slot.
    EXPECT_FALSE(cache.Insert(AllShaderKeywordsSet(), 0, nullptr));
    EXPECT_EQ(cache.GetCount(), 0u);

    // Every key lands on the same slot: probing and rehashing must keep them
    // all apart.
    std::vector<ShaderKeywordSet> keys;
    std::vector<ShaderLab::SubProgram*> values;
    for (int i = 0; i < 40; ++i)
    {
        // The keyword 200 is common to all keys and i tells them apart. The placing does not
        // depend on these contents, because the hash is passed to the cache by the caller and is 5
        // throughout.
        keys.push_back(ProgramTestKeywords({i, 200}));
        // Made-up, distinct addresses: 16, 32 and so on up to 640. The cache stores them and the
        // test compares them, but they must not be dereferenced.
        values.push_back(reinterpret_cast<ShaderLab::SubProgram*>(uintptr_t(16 * (i + 1))));
    }
    const size_t expectedSize[] = {32, 64, 128};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        ASSERT_TRUE(cache.Insert(keys[i], 5u, values[i]));
        // n entries fit a table of size s while n < s / 2.
        const size_t n = i + 1;
        // The 15th entry still fits 32 slots; the 16th would make the table half full and brings
        // 64, and the 32nd brings 128, where the 40 keys end.
        EXPECT_EQ(cache.GetSize(), expectedSize[n < 16 ? 0 : n < 32 ? 1 : 2]) << n << " entries";
    }
    EXPECT_EQ(cache.GetCount(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
    {
        ShaderLab::SubProgram* found = nullptr;
        EXPECT_TRUE(cache.Find(keys[i], 5u, found));
        EXPECT_EQ(found, values[i]);
    }
    ShaderLab::SubProgram* found = nullptr;
    // Both lookups must miss: {41} was not inserted, and a key that is present is not found when
    // it is looked up with another hash.
    EXPECT_FALSE(cache.Find(ProgramTestKeywords({41}), 5u, found));
    EXPECT_FALSE(cache.Find(keys[0], 6u, found));

    // Inserting a cached key again replaces its answer.
    ASSERT_TRUE(cache.Insert(keys[3], 5u, nullptr));
    EXPECT_EQ(cache.GetCount(), keys.size());
    EXPECT_TRUE(cache.Find(keys[3], 5u, found));
    EXPECT_EQ(found, nullptr);

    cache.Reset();
    EXPECT_EQ(cache.GetSize(), 32u);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_FALSE(cache.Find(keys[0], 5u, found));
}

TEST_F(ShaderLabProgram, CacheKeysHashWithTheShaderSeed)
{
    // Checked against the system's xxHash over the set's little-endian bytes.
    const ShaderKeywordSet sets[] = {ShaderKeywordSet(), ProgramTestKeywords({0}), ProgramTestKeywords({63, 64, 255}),
                                     AllShaderKeywordsSet()};
    for (const ShaderKeywordSet& set : sets)
    {
        uint8_t bytes[32];
        // Takes the bytes out of the 64-bit words by shifting, so the result does not depend on
        // the byte order of the machine. Byte 9, for instance, is bits 8 to 15 of word 1.
        for (int i = 0; i < 32; ++i)
            bytes[i] = uint8_t(set.words[i / 8] >> (8 * (i % 8)));
        EXPECT_EQ(HashShaderKeywordSetForCache(set), XXH32(bytes, 32, 0x8F37154Bu));
    }
    // The seed has to matter: the same 32 bytes hashed with seed 0 must give another value.
    EXPECT_NE(HashShaderKeywordSetForCache(ShaderKeywordSet()), XXH32(ShaderKeywordSet().words, 32, 0));
}

TEST_F(ShaderLabProgram, RemovalMovesTheLastVariantIntoEachGap)
{
    ProgramTestDevice device;
    const ShaderKeywordSet A = ProgramTestKeywords({1}), B = ProgramTestKeywords({2}), C = ProgramTestKeywords({3});
    // {A, B, C, A}: removing A moves the last A into position 0, which is
    // tested again and takes C: {C, B}.
    ShaderLab::ProgramHolder program = ProgramTestProgram({A, B, C, A});
    ShaderLab::SubProgram* b = program->GetSubProgram(1);
    ShaderLab::SubProgram* c = program->GetSubProgram(2);
    EXPECT_TRUE(program->HasAnyVariantIn({ProgramTestKeywords({9}), A}));
    EXPECT_FALSE(program->HasAnyVariantIn({ProgramTestKeywords({9})}));

    program->RemoveVariants({A});
    ASSERT_EQ(program->GetSubProgramCount(), 2);
    // Each position must still pair the sub-program with its own keywords, so both are checked
    // after the move.
    EXPECT_EQ(program->GetSubProgram(0), c);
    EXPECT_EQ(program->GetVariantKeywords(0), C);
    EXPECT_EQ(program->GetSubProgram(1), b);
    EXPECT_EQ(program->GetVariantKeywords(1), B);
    // Both copies of A are destroyed, the one found in place and the one that had been moved.
    EXPECT_EQ(device.destroyedSubPrograms.load(), 2);
    EXPECT_FALSE(program->HasAnyVariantIn({A}));
    EXPECT_TRUE(program->IsUsable());

    program->RemoveVariants({B, C});
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    // Removing the last variant makes the program unusable, yet it stays filled: that flag tells
    // that it once received variants, not that it still has some.
    EXPECT_FALSE(program->IsUsable());
    EXPECT_TRUE(program->IsFilled());
}

TEST_F(ShaderLabProgram, ShadowVariantsAreKeywordsFiveToSeven)
{
    // The first case has keywords 4 and 8, just outside the range on either side, and the last has
    // 69 to 71, which are bits 5 to 7 of the second 64-bit word.
    const struct
    {
        std::vector<ShaderKeywordSet> variants;
        bool expected;
    } cases[] = {
        {{ShaderKeywordSet(), ProgramTestKeywords({4, 8})}, false},
        {{ShaderKeywordSet(), ProgramTestKeywords({6})}, true},
        {{ProgramTestKeywords({5})}, true},
        {{ProgramTestKeywords({7, 100})}, true},
        // Bits 5 to 7 of a later word are other keywords.
        {{ProgramTestKeywords({69, 70, 71})}, false},
    };
    for (const auto& c : cases)
    {
        ShaderLab::ProgramHolder program = ProgramTestProgram(c.variants);
        program->UpdateShadowVariantsFlag();
        EXPECT_EQ(program->HasShadowVariants(), c.expected);
    }
    ShaderLab::ProgramHolder program = ProgramTestProgram({ProgramTestKeywords({6})});
    program->UpdateShadowVariantsFlag();
    program->RemoveVariants({ProgramTestKeywords({6})});
    // The flag is worked out again from the variants present, so it has to be able to fall back to
    // false once the shadow variant is gone.
    program->UpdateShadowVariantsFlag();
    EXPECT_FALSE(program->HasShadowVariants());
}

TEST_F(ShaderLabProgram, OnlyTheFirstVariantIsCreatedAtBuildTheRestWhenChosen)
{
    ProgramTestDevice device;
    const ShaderKeywordSet A = ProgramTestKeywords({1}), B = ProgramTestKeywords({2});
    ShaderLab::ProgramHolder program = ProgramTestProgram({ShaderKeywordSet(), A, B});
    EXPECT_EQ(device.created.load(), 1);
    EXPECT_NE(program->GetSubProgram(0)->GetGpuProgram(), nullptr);
    EXPECT_EQ(program->GetSubProgram(1)->GetGpuProgram(), nullptr);
    EXPECT_EQ(program->GetSubProgram(2)->GetGpuProgram(), nullptr);

    // B scores 1, the empty variant 0 and A -16, so index 2 is chosen and its program is created
    // during this call.
    ShaderLab::SubProgram* chosen = program->FindVariant(B);
    ASSERT_EQ(chosen, program->GetSubProgram(2));
    EXPECT_NE(chosen->GetGpuProgram(), nullptr);
    EXPECT_EQ(device.created.load(), 2);
    // Another request with the same answer creates nothing more.
    EXPECT_EQ(program->FindVariant(ProgramTestKeywords({2, 50})), chosen);
    EXPECT_EQ(program->GetSubProgram(0)->EnsureGpuProgram(), program->GetSubProgram(0)->GetGpuProgram());
    EXPECT_EQ(device.created.load(), 2);
    EXPECT_EQ(program->GetSubProgram(1)->GetGpuProgram(), nullptr);

    // A second holder keeps the variants alive; the last release frees them.
    ShaderLab::Program* shared = program.get();
    // The raw pointer gets a reference of its own, so it stays valid when the holder gives up its
    // reference below.
    shared->AddRef();
    EXPECT_EQ(shared->GetRefCount(), 2);
    program.reset();
    EXPECT_EQ(device.destroyedSubPrograms.load(), 0);
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
    // Three variants are destroyed but just two programs, because A was never chosen and so never
    // had one.
    EXPECT_EQ(device.destroyed.load(), 2);
    EXPECT_EQ(device.destroyedSubPrograms.load(), 3);
}

TEST_F(ShaderLabProgram, StageProgramsFromSerializedVariants)
{
    ProgramTestDevice device;
    // Sets just the type, the tier and the keywords, which is what decides whether a variant is
    // kept and where it ends up.
    auto variant = [](int32_t type, int32_t tier, const ShaderKeywordSet& keywords) {
        SerializedSubProgram ssp;
        ssp.m_GpuProgramType = type;
        ssp.m_ShaderHardwareTier = tier;
        ssp.m_KeywordSet = keywords;
        return ssp;
    };
    // Another platform's type and another tier are not for this device.
    SerializedProgram serialized;
    // With type 4 accepted and tier 1 active, the first entry falls out by type and the third by
    // tier 0. The second and fourth stay, so tier 3 is accepted as well, and they become positions
    // 0 and 1.
    serialized.m_SubPrograms = {variant(9, 3, ProgramTestKeywords({2})), variant(4, 3, ShaderKeywordSet()),
                                variant(4, 0, ProgramTestKeywords({3})), variant(4, 1, ProgramTestKeywords({1}))};
    GpuProgramNameList usedNames(kMemShader);
    ShaderLab::ProgramHolder program(
        ShaderLab::Program::CreateFromSerializedProgram(serialized, 2, 77, &usedNames, nullptr));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetStage(), 2);
    EXPECT_EQ(program->GetProgramID(), 77);
    ASSERT_EQ(program->GetSubProgramCount(), 2);
    EXPECT_EQ(program->GetVariantKeywords(0), ShaderKeywordSet());
    EXPECT_EQ(program->GetVariantKeywords(1), ProgramTestKeywords({1}));
    // The name list is shared by pointer and not copied, so it has to outlive the program. It is
    // declared before the holder for that reason.
    EXPECT_EQ(program->GetSubProgram(1)->GetUsedNames(), &usedNames);
    EXPECT_NE(program->GetSubProgram(0)->GetGpuProgram(), nullptr);
    EXPECT_EQ(program->GetSubProgram(1)->GetGpuProgram(), nullptr);
    EXPECT_EQ(device.created.load(), 1);

    // As a pass holds it: with its shadow flag, and not usable when nothing
    // is for this device.
    ShaderLab::Program* held = ShaderLab::CreatePassStageProgram(serialized, 1, 5, &usedNames, nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(ShaderLab::PassStageProgramHasShadowVariants(held));
    ShaderLab::ReleasePassStageProgram(held);
    SerializedProgram shadows;
    shadows.m_SubPrograms = {variant(4, 3, ProgramTestKeywords({6}))};
    held = ShaderLab::CreatePassStageProgram(shadows, 1, 5, &usedNames, nullptr);
    ASSERT_NE(held, nullptr);
    // No separate update is needed here: creating the program for a pass has already set the flag
    // for keyword 6.
    EXPECT_TRUE(ShaderLab::PassStageProgramHasShadowVariants(held));
    ShaderLab::ReleasePassStageProgram(held);

    SerializedProgram foreign;
    foreign.m_SubPrograms = {variant(9, 3, ShaderKeywordSet())};
    held = ShaderLab::CreatePassStageProgram(foreign, 1, 5, &usedNames, nullptr);
    // With nothing for this device the result is still an object and not null, so callers have to
    // ask IsUsable.
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->IsUsable());
    ShaderLab::ReleasePassStageProgram(held);
    ShaderLab::ProgramHolder unusable(
        ShaderLab::Program::CreateFromSerializedProgram(foreign, 1, 5, &usedNames, nullptr));
    ASSERT_NE(unusable, nullptr);
    // Not filled here, unlike a program whose variants were all removed later: this one never
    // received any.
    EXPECT_FALSE(unusable->IsFilled());
    EXPECT_FALSE(unusable->IsUsable());
    EXPECT_FALSE(ShaderLab::PassStageProgramHasShadowVariants(nullptr));
}

TEST_F(ShaderLabProgram, UnsupportedVariantsAreMarkedAndTheNextBestIsUsed)
{
    ProgramTestDevice device;
    LogCapture log;
    const ShaderKeywordSet A = ProgramTestKeywords({1}), B = ProgramTestKeywords({2});
    ShaderLab::ProgramHolder program(ShaderLab::NewProgram(2, 1));

    // A first variant that cannot run is not kept; its keywords are listed.
    program->AddSubProgram(NewProgramTestVariant(ProgramTestKeywords({9}), "unsupported"));
    program->AddSubProgram(NewProgramTestVariant(ShaderKeywordSet()));
    program->AddSubProgram(NewProgramTestVariant(A, "fail"));
    program->AddSubProgram(NewProgramTestVariant(B, "unsupported"));
    program->AddSubProgram(NewProgramTestVariant(ProgramTestKeywords({3}), "no type", 0));
    // Positions are now 0 for the empty set, 1 for A, 2 for B and 3 for {3}; the rest of the test
    // relies on them.
    ASSERT_EQ(program->GetSubProgramCount(), 4);
    ShaderLab::ShaderKeywordSetList unsupported;
    program->CollectUnsupportedVariants(unsupported);
    EXPECT_EQ(unsupported, ShaderLab::ShaderKeywordSetList{ProgramTestKeywords({9})});
    EXPECT_EQ(device.created.load(), 1);
    EXPECT_EQ(device.destroyedSubPrograms.load(), 1);

    // The device cannot create A's program: reported unsupported, with the
    // variant's own keywords, and not cached.
    const ShaderKeywordSet requestA = ProgramTestKeywords({1, 40});
    ShaderKeywordSet matched;
    int status = -1;
    // The variant is returned even though it cannot be used. The status carries the bad news, and
    // a caller has to ask again to get the next best one.
    EXPECT_EQ(program->FindVariant(requestA, &matched, &status), program->GetSubProgram(1));
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);
    EXPECT_EQ(matched, A);
    EXPECT_EQ(program->GetVariantCacheCount(), 0u);
    // Now both the request and A are listed, and the empty variant is next.
    EXPECT_EQ(program->FindVariant(requestA, &matched, &status), program->GetSubProgram(0));
    EXPECT_EQ(status, ShaderLab::Program::kStatusOK);
    // A request for exactly A must avoid A too, because A's own keywords were listed through the
    // matched argument above.
    EXPECT_EQ(program->FindVariant(A), program->GetSubProgram(0));

    // A program made but unable to run. Without matched only the request is
    // listed, which no variant has, so B is chosen again; with matched B goes.
    const ShaderKeywordSet requestB = ProgramTestKeywords({2, 42});
    EXPECT_EQ(program->FindVariant(requestB, nullptr, &status), program->GetSubProgram(2));
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);
    EXPECT_EQ(program->FindVariant(requestB, nullptr, &status), program->GetSubProgram(2));
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);
    // This call still answers with B, since the mark takes effect from the next request on. That
    // next one gets the empty variant, with 0 points against -16 for {3}.
    EXPECT_EQ(program->FindVariant(requestB, &matched, &status), program->GetSubProgram(2));
    EXPECT_EQ(matched, B);
    EXPECT_EQ(program->FindVariant(requestB, nullptr, &status), program->GetSubProgram(0));
    EXPECT_EQ(status, ShaderLab::Program::kStatusOK);

    // Program type 0 creates nothing and logs nothing, and cannot run.
    const int createdBefore = device.created.load();
    // Variant {3} is an exact match with 1 point and is chosen in spite of its type; it is found
    // unable to run afterwards.
    EXPECT_EQ(program->FindVariant(ProgramTestKeywords({3}), nullptr, &status), program->GetSubProgram(3));
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);
    EXPECT_EQ(device.created.load(), createdBefore);
    EXPECT_EQ(log.Count(), 0u);

    unsupported.clear();
    program->CollectUnsupportedVariants(unsupported);
    // The six are {9}, {1,40}, {1}, {2,42}, {2} and {3}. The repeated requests for {2,42} add one
    // entry, and for {3} the request and the variant are the same set.
    EXPECT_EQ(unsupported.size(), 6u);
    EXPECT_TRUE(program->HasAnyVariantIn(unsupported));
    // The list also holds sets that no variant has, which are simply not found. A, B and {3} go,
    // and the empty variant is left.
    program->RemoveVariants(unsupported);
    ASSERT_EQ(program->GetSubProgramCount(), 1);
    EXPECT_EQ(program->GetVariantKeywords(0), ShaderKeywordSet());
}

TEST_F(ShaderLabProgram, PublishingTakesWhatTheDeviceReported)
{
    ProgramTestDevice device;
    // The duplicate 42 and the 7 that is already in the list test the merge: {7, 100} has to
    // become {7, 42, 100}, sorted and each name once.
    device.reportedNames = {42, 7, 42};
    device.resultWord = 0x13;
    device.rewriteParameters = true;
    GpuProgramNameList usedNames(kMemShader);
    usedNames.push_back(7);
    usedNames.push_back(100);

    ShaderLab::SubProgram sub("Named/Shader", 4, reinterpret_cast<const uint8_t*>("code"), 4, &usedNames,
                              ProgramTestKeywords({1}));
    // A starting mask of 1, so that the 0x13 reported by the device can be seen to replace it.
    sub.SetVertexInputMask(1);
    sub.SetChannelAttribute(0, 0);
    sub.SetChannelAttribute(3, 5);
    GpuProgram* gpu = sub.EnsureGpuProgram();
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(sub.GetGpuProgram(), gpu);
    EXPECT_EQ(device.lastType, 4);
    EXPECT_EQ(device.names, std::vector<std::string>{"Named/Shader"});
    EXPECT_EQ(std::vector<int32_t>(usedNames.begin(), usedNames.end()), (std::vector<int32_t>{7, 42, 100}));
    EXPECT_EQ(sub.GetVertexInputMask(), 0x13u);
    ASSERT_EQ(sub.GetParameters().GetTextureParams().size(), 1u);
    // Code and shader name are given up once a program is published, so neither can be read from
    // the sub-program afterwards.
    EXPECT_TRUE(sub.GetCode().empty());
    EXPECT_TRUE(sub.GetShaderName().empty());

    // The channel map travels as eight little-endian int32, -1 for none.
    std::vector<uint8_t> expected(32, 0xFF);
    std::memset(&expected[0], 0, 4);
    std::memcpy(&expected[12], "\x05\x00\x00\x00", 4);
    EXPECT_EQ(device.lastChannelWords, expected);
    // The finished program keeps its own copy of the map, split again into the two halves of 16
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(gpu->m_StageWordsA, gpu->m_StageWordsA + 16),
              std::vector<uint8_t>(expected.begin(), expected.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(gpu->m_StageWordsB, gpu->m_StageWordsB + 16),
              std::vector<uint8_t>(expected.begin() + 16, expected.end()));

    // An unsupported program is published but not named; a failed creation
    // keeps the code for another try.
    ShaderLab::SubProgram bad("Bad", 4, reinterpret_cast<const uint8_t*>("unsupported"), 11, nullptr,
                              ShaderKeywordSet());
    EXPECT_NE(bad.EnsureGpuProgram(), nullptr);
    // Still just the name from the first program, so "Bad" was never passed on to the device.
    EXPECT_EQ(device.names.size(), 1u);
    ShaderLab::SubProgram failing("Failing", 4, reinterpret_cast<const uint8_t*>("fail"), 4, nullptr,
                                  ShaderKeywordSet());
    EXPECT_EQ(failing.EnsureGpuProgram(), nullptr);
    EXPECT_EQ(failing.GetCode().size(), 4u);
    EXPECT_EQ(failing.GetShaderName(), "Failing");

    sub.ReleaseGpuProgram();
    EXPECT_EQ(sub.GetGpuProgram(), nullptr);
    // Just the program of sub is counted: the one of bad is still held and the failed creation
    // made none.
    EXPECT_EQ(device.destroyed.load(), 1);
}

TEST_F(ShaderLabProgram, RacingCreatorsPublishOneProgramPerVariant)
{
    ProgramTestDevice device;
    device.holdMicroseconds = 200;

    // Sixteen variants over keywords 1 to 4; eight threads ask for every
    // combination in orders of their own, so that most variants are first
    // chosen by several threads at once.
    std::vector<ShaderKeywordSet> variants;
    // The bits of mask stand for keywords 1 to 4, so variant 5 is {1, 3}. The index of a variant
    // equals its mask, which the threads use to know the right answer.
    for (int mask = 0; mask < 16; ++mask)
    {
        ShaderKeywordSet set;
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                set.Enable(1 + bit);
        variants.push_back(set);
    }
    ShaderLab::ProgramHolder program = ProgramTestProgram(variants);
    // Only variant 0, the empty one, exists before the threads start; the other 15 are left to the
    // race.
    ASSERT_EQ(device.created.load(), 1);

    const int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Holds each thread until all eight have started, so that their first requests come
            // close together.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int round = 0; round < 4; ++round)
                for (int i = 0; i < 32; ++i)
                {
                    // Requests with an extra keyword outside every variant
                    // (5 + round) overlap with the plain ones.
                    const int mask = (i * (t % 2 == 0 ? 5 : 11) + t) & 15;
                    ShaderKeywordSet request = variants[size_t(mask)];
                    // The extra keyword is in no variant and costs no points, so the right answer
                    // is still the variant at mask. It does make a new cache key.
                    if (i >= 16)
                        request.Enable(5 + round);
                    int status = -1;
                    ShaderLab::SubProgram* sub = program->FindVariant(request, nullptr, &status);
                    // A caller must never see a half-finished variant: when FindVariant returns,
                    // the program is published and the code has been given up, whichever thread
                    // did the work.
                    if (sub != program->GetSubProgram(mask) || status != 0 || sub->GetGpuProgram() == nullptr ||
                        !sub->GetCode().empty())
                        wrong.fetch_add(1);
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);

    std::set<GpuProgram*> published;
    for (int i = 0; i < program->GetSubProgramCount(); ++i)
        published.insert(program->GetSubProgram(i)->GetGpuProgram());
    // Sixteen distinct pointers show that no two variants share a program.
    EXPECT_EQ(published.size(), 16u);
    EXPECT_EQ(published.count(nullptr), 0u);
    // Every program made beyond the published ones was destroyed by its maker.
    EXPECT_EQ(device.created.load() - device.destroyed.load(), 16);
    // The 16 plain requests, and 16 more for each of the four extra keywords, make 80 entries. A
    // key inserted by several threads counts once.
    EXPECT_EQ(program->GetVariantCacheCount(), 16u + 4u * 16u);
}

TEST_F(ShaderLabProgram, OneVariantCreatedByManyThreadsAtOnce)
{
    ProgramTestDevice device;
    device.holdMicroseconds = 2000;
    device.reportedNames = {11};
    GpuProgramNameList usedNames(kMemShader);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // A fresh sub-program for each attempt, so that there is something to race for again. Its
        // program is destroyed at the end of the loop body, before the next attempt reads its
        // counters.
        ShaderLab::SubProgram sub("Raced", 4, reinterpret_cast<const uint8_t*>("code"), 4, &usedNames,
                                  ShaderKeywordSet());
        const int createdBefore = device.created.load();
        const int destroyedBefore = device.destroyed.load();
        const int kThreads = 8;
        std::atomic<int> ready{0};
        // Each thread writes its own element and the vector is read after joining, so no lock is
        // needed.
        std::vector<GpuProgram*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                seen[size_t(t)] = sub.EnsureGpuProgram();
            });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_NE(sub.GetGpuProgram(), nullptr);
        for (GpuProgram* program : seen)
            EXPECT_EQ(program, sub.GetGpuProgram());
        const int made = device.created.load() - createdBefore;
        EXPECT_GE(made, 1);
        // Of the programs made in this attempt one stays published and the others are already
        // destroyed. How many were made depends on timing, so the check is relative.
        EXPECT_EQ(device.destroyed.load() - destroyedBefore, made - 1);
    }
    // The list is shared by all attempts and all creators, yet the reported name must appear in it
    // just once.
    EXPECT_EQ(std::vector<int32_t>(usedNames.begin(), usedNames.end()), std::vector<int32_t>{11});
}

// Behind a threaded client the racing threads ask the render thread for
// their programs; the losers name and destroy theirs on their own thread
// while the main thread goes on submitting frames. The client hands those
// calls to the render thread through its writer: every loser's program is
// destroyed once, and nothing runs on the device from the drawing threads.
TEST_F(ShaderLabProgram, OneVariantRacedBehindAThreadedClientWhileTheMainThreadSubmits)
{
    ProgramTestDevice device;
    device.holdMicroseconds = 500;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, 1u << 16);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    // Only the main device is replaced. The real device is still the test device, which the client
    // drives from its worker thread.
    SetGfxDevice(client);
    GpuProgramNameList usedNames(kMemShader);
    {
        ShaderLab::SubProgram sub("Raced", 4, reinterpret_cast<const uint8_t*>("code"), 4, &usedNames,
                                  ShaderKeywordSet());
        const int kThreads = 8;
        std::atomic<int> ready{0};
        std::atomic<int> finished{0};
        std::vector<GpuProgram*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                seen[size_t(t)] = sub.EnsureGpuProgram();
                finished.fetch_add(1);
            });
        // Frames are submitted until the last thread has its program. The finished counter is
        // raised after EnsureGpuProgram returns, so creation and submission overlap.
        while (finished.load() < kThreads)
        {
            client->BeginFrame();
            client->SetViewport(RectInt{0, 0, 4, 4});
            client->EndFrame();
            client->PresentFrame(-1);
        }
        for (std::thread& thread : threads)
            thread.join();
        // Names and destructions may still be queued after the threads have ended, so the queue
        // has to be worked off before the device's counters are read.
        client->FinishRendering();
        ASSERT_NE(sub.GetGpuProgram(), nullptr);
        for (GpuProgram* program : seen)
            EXPECT_EQ(program, sub.GetGpuProgram());
        const int made = device.created.load();
        EXPECT_GE(made, 1);
        EXPECT_EQ(device.destroyed.load(), made - 1);
        std::lock_guard<std::mutex> lock(device.mutex);
        // Here each program made has been named, including those that lost the race and were
        // destroyed afterwards.
        EXPECT_EQ(device.names.size(), size_t(made));
    }
    // The sub-program's own program goes with it, through the client.
    client->FinishRendering();
    EXPECT_EQ(device.destroyed.load(), device.created.load());
    // The global pointer is moved off the client before the client is deleted, and the test device
    // is then in place for its own destructor.
    SetGfxDevice(&device);
    delete client;
    SetRealGfxDeviceThreadOwner();
}

// The entry's own fields, written word by word: a keyword of five bytes takes
// 4 + 8 bytes, code of five bytes is followed by three padding bytes, and a
// resource of an unknown kind is passed over.
TEST_F(ShaderLabProgram, EntryFieldsAndPaddingWrittenByHand)
{
    std::vector<uint32_t> words = {0x0C044F32u, 4, 0, 0, 0, 0,
                                   1, 5, 0x4B415254u /* "TRAK" */, 0x00000059u /* "Y" + padding */,
                                   5, 0x64696F76u /* "void" */, 0x00000020u /* " " + padding */,
                                   0, 0, // source map, bindings
                                   1, 0, 0, 0, // the loose group: no name, size 0, no values
                                   3};
    // Each resource takes five words: name length 1, the name with its padding, kind, index and an
    // extra word. The last word of the header above announces three of them.
    auto resource = [&](uint32_t nameWord, uint32_t kind, uint32_t index, uint32_t extra) {
        words.push_back(1);
        words.push_back(nameWord);
        words.push_back(kind);
        words.push_back(index);
        words.push_back(extra);
    };
    // The low byte of the extra word is the dimension, here 2, and the rest is a signed sampler
    // index, here -1. For "c" below, 3 * 256 + 2 gives sampler 3 and dimension 2.
    resource(0x61u /* "a" */, 0, 1, 0xFFFFFF02u);
    // Kind 7 is the unknown one. All its words still have to be consumed, or the reading of "c"
    // after it would start at the wrong place.
    resource(0x62u /* "b" */, 7, 9, 9);
    resource(0x63u /* "c" */, 0, 2, 3 * 256 + 2);
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + size_t(b)] = uint8_t(words[i] >> (8 * b));

    std::unique_ptr<ParsedShaderSubProgram> parsed = ParseShaderSubProgramBinary(bytes.data(), bytes.data() + bytes.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->program.m_GpuProgramType, 4);
    EXPECT_EQ(std::string(parsed->code.begin(), parsed->code.end()), "void ");
    EXPECT_TRUE(parsed->program.m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("TRAKY")));
    ASSERT_EQ(parsed->program.m_TextureParams.size(), 2u);
    EXPECT_EQ(parsed->program.m_TextureParams[0].m_SamplerIndex, -1);
    EXPECT_EQ(parsed->program.m_TextureParams[0].m_Dim, 2);
    EXPECT_EQ(parsed->program.m_TextureParams[1].m_SamplerIndex, 3);
    EXPECT_EQ(parsed->program.m_TextureParams[1].m_Dim, 2);

    // One byte short of the last resource, or a keyword length that would
    // leave no room for its padding: refused.
    EXPECT_FALSE(ParseShaderSubProgramBinary(bytes.data(), bytes.data() + bytes.size() - 1));
    std::vector<uint8_t> longKeyword = bytes;
    // Byte 28 is the low byte of the keyword length, as seven words come before it. The text
    // starts at byte 32, so nine characters end exactly at 41, but the padding would run to 44.
    longKeyword[28] = 9;
    EXPECT_FALSE(ParseShaderSubProgramBinary(longKeyword.data(), longKeyword.data() + 41));
    // The first eight bytes, version and type, are enough for the peek.
    EXPECT_EQ(PeekShaderSubProgramType(bytes.data(), bytes.data() + 8), 4);
    std::vector<uint8_t> oldVersion = bytes;
    // Changes the version word alone. The parser then refuses the entry and the peek answers 0 in
    // place of the type 4 that is still there.
    oldVersion[0] = 0x31;
    EXPECT_FALSE(ParseShaderSubProgramBinary(oldVersion.data(), oldVersion.data() + oldVersion.size()));
    EXPECT_EQ(PeekShaderSubProgramType(oldVersion.data(), oldVersion.data() + oldVersion.size()), 0);
}

TEST_F(ShaderLabProgram, PassStatesKeepUsableProgramsAndDropUnsupportedVariants)
{
    ProgramTestDevice device;
    // The services are global, so they are saved here and put back at the end, after the states in
    // the blocks below are gone.
    const ShaderLab::ProgramServices saved = ShaderLab::GetProgramServices();
    ShaderLab::InstallProgramServices();
    const ShaderKeywordSet lost = ProgramTestKeywords({9}), A = ProgramTestKeywords({1});
    auto program = [](int stage, std::vector<std::pair<ShaderKeywordSet, const char*>> variants) {
        ShaderLab::Program* made = ShaderLab::NewProgram(stage, 1);
        for (const auto& [keywords, code] : variants)
            made->AddSubProgram(NewProgramTestVariant(keywords, code));
        return made;
    };
    {
        ShaderLab::ShaderState state;
        // Setting no program is not a failure and leaves the state supported, unlike a program
        // that is there but has no variants.
        state.SetProgram(1, nullptr);
        EXPECT_FALSE(state.unsupported);
        EXPECT_FALSE(state.HasVariantsToRemove());

        // The vertex program lost its first variant on this device: the
        // state lists it, and the fragment program's copy of it goes.
        ShaderLab::Program* vertex =
            program(1, {{lost, "unsupported"}, {ShaderKeywordSet(), "ok"}, {A, "ok"}});
        ASSERT_EQ(vertex->GetSubProgramCount(), 2);
        state.SetProgram(1, vertex);
        EXPECT_EQ(state.GetProgram(1), vertex);
        EXPECT_EQ(state.unsupportedVariants, ShaderLab::KeywordSetList{lost});
        // The vertex program dropped {9} while it was being built, so although the set is listed,
        // no program in the state contains it yet.
        EXPECT_FALSE(state.HasVariantsToRemove());
        ShaderLab::Program* fragment = program(2, {{ProgramTestKeywords({9, 5}), "ok"}, {lost, "ok"}});
        state.SetProgram(2, fragment);
        // SetProgram has brought the shadow flag up to date; keyword 5 of the first variant sets
        // it.
        EXPECT_TRUE(fragment->HasShadowVariants());
        EXPECT_TRUE(state.HasVariantsToRemove());
        state.RemoveUnsupportedVariants();
        ASSERT_EQ(fragment->GetSubProgramCount(), 1);
        // Removal compares whole sets. {5, 9} contains the lost keyword 9 but is another set, so
        // it stays.
        EXPECT_EQ(fragment->GetVariantKeywords(0), ProgramTestKeywords({9, 5}));
        EXPECT_FALSE(state.HasVariantsToRemove());
        EXPECT_FALSE(state.unsupported);

        // A program left without variants marks the state.
        state.SetProgram(3, program(3, {{lost, "ok"}}));
        state.RemoveUnsupportedVariants();
        EXPECT_TRUE(state.unsupported);
        // The emptied program remains in the state; only the flag tells that it cannot be used.
        EXPECT_EQ(state.GetProgram(3)->GetSubProgramCount(), 0);
    }
    {
        // A program with no variant for this device is not kept.
        ShaderLab::ShaderState state;
        state.SetProgram(1, ShaderLab::NewProgram(1, 1));
        EXPECT_EQ(state.GetProgram(1), nullptr);
        EXPECT_TRUE(state.unsupported);
    }
    ShaderLab::SetProgramServices(&saved);
}
