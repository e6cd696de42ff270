// Stored forms of procedural materials and textures: hand-written bytes read
// by both readers and written back identically, the fix-ups around the
// flags, the prototype name, the inputs' flags and the storage format, and
// the older tolerant forms.
#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Testing/GraphicsObjectsTest.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The comma expression makes the registration call while the file's globals are initialised, ahead
// of the tests that produce these classes; the constant itself just ends up true.
const bool kProceduralDataTestClasses = (AddTestClassRegistration(&RegisterProceduralMaterialClasses), true);

// Little-endian bytes as the streamed layout stores them.
struct ProceduralBytes
{
    // The bytes written so far. The methods append to them and return the builder, so a layout
    // reads as one chain in stream order.
    std::vector<uint8_t> data;
    ProceduralBytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    ProceduralBytes& U32(uint32_t v)
    {
        // Lowest byte first: 0x1000 is stored as 00 10 00 00.
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    ProceduralBytes& I32(int32_t v) { return U32(uint32_t(v)); }
    // The low half goes first, so (5 << 32) | 9 is stored as a 9 followed by a 5.
    ProceduralBytes& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    ProceduralBytes& F32(float v)
    {
        // The float's bit pattern is copied, not its value converted: 1.0f goes out as 0x3F800000.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    ProceduralBytes& Align()
    {
        // Padding is counted from the start of this buffer. Fields built in a buffer of their own
        // therefore line up after Append only if what stands before them is a multiple of four
        // bytes long.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    ProceduralBytes& Str(const std::string& s)
    {
        // The count excludes the padding: "graph" takes 4 + 5 + 3 = 12 bytes, and an empty string
        // just its 4-byte count.
        I32(int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return Align();
    }
    // Twelve bytes: the 32-bit ID that the tests read back as the instance ID, then a 64-bit zero.
    // Ref(0) is the null reference.
    ProceduralBytes& Ref(int32_t id) { return I32(id).U64(0); }
    ProceduralBytes& Append(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
};

// The fields after the Material's: 16 × 8, mipmaps, one texture (ID 77), the
// readable bit, loading behaviour 2, no package, two inputs, "graph", 42 and
// the hash 1..16.
std::vector<uint8_t> MaterialFieldBytes(uint32_t seedFlags = 0x8)
{
    ProceduralBytes b;
    // The one-byte mipmap switch is padded to four, so these three fields take 12 bytes.
    b.I32(16).I32(8).U8(1).Align();
    b.I32(1).Ref(77).Align();
    // Flags with neither bit 0 nor bit 17 set, as reading clears those two and the bytes could not
    // be written back identically otherwise.
    b.U32(0x1000).I32(2).Ref(0);
    b.I32(2);
    // "$randomseed": an integer input that changes output 7.
    b.Str("$randomseed").Str("Seed").Str("").Str("").I32(1);
    // The value: four floats, of which the first holds the 3, then a null texture reference and an
    // empty string.
    b.F32(3).F32(0).F32(0).F32(0).Ref(0).Str("");
    b.I32(kSubstanceInteger1).U32(0).U32(101);
    // No component labels, then three limits with the maximum of 100 in the middle, then the
    // flags. The default 0x8 already has bit 3 set and bit 2 clear, so the fix-up on reading
    // leaves it unchanged.
    b.I32(0).F32(0).F32(100).F32(1).U32(seedFlags);
    // The set of altered outputs is a count followed by its members; the zero after it is the
    // empty list of enumeration items.
    b.I32(1).U32(7);
    b.I32(0);
    // "pattern": an enumeration of two items that changes outputs 7 and 9.
    b.Str("pattern").Str("Pattern").Str("Look").Str("").I32(kSubstanceInputEnum);
    b.F32(1).F32(0).F32(0).F32(0).Ref(0).Str("");
    b.I32(kSubstanceInteger1).U32(1).U32(102);
    // One label, "a", unlike the seed input, which has none. 0x18 also has bit 3 set and bit 2
    // clear, so it survives a read.
    b.I32(1).Str("a").F32(0).F32(1).F32(0).U32(0x18);
    b.I32(2).U32(7).U32(9);
    // Each enumeration item is its number followed by its text.
    b.I32(2).I32(0).Str("dots").I32(1).Str("grid");
    b.Str("graph").I32(42);
    for (uint8_t i = 1; i <= 16; ++i)
        b.U8(i);
    return b.data;
}

// After the name: material 55, UID (5 << 32) | 9, type 2, alpha source 1, its
// UID 3, grey-scale, not inverted, 4 mips, raw, sampler settings, 10 baked
// bytes of a 4 × 2 picture of 2 mips in format 4, then usage mode 0 and
// colour space 1.
std::vector<uint8_t> TextureFieldBytes(int32_t format = 1)
{
    // The format is a parameter so that a test can store one out of range; the default of 1 is in
    // range and comes back as it was.
    ProceduralBytes b;
    b.Str("out");
    // The two one-byte switches share one padded group of four bytes.
    b.Ref(55).U64((uint64_t(5) << 32) | 9).I32(2).I32(1).U64(3).U8(1).U8(0).Align();
    b.I32(4).I32(format);
    b.I32(2).I32(3).F32(-0.5f).I32(1).I32(2).I32(0);
    // Ten is not a multiple of four, so two bytes of padding must follow the baked data, and the
    // reader has to skip them to find the sizes.
    b.I32(10);
    for (uint8_t i = 0; i < 10; ++i)
        b.U8(uint8_t(i + 1));
    b.Align();
    // Two blocks of picture parameters in a row, the baked one 4 wide and the texture's own 8
    // wide; the different widths show up a reader that mixes them.
    b.I32(4).I32(2).I32(2).I32(4);
    b.I32(8).I32(4).I32(1).I32(4);
    b.I32(0).I32(1);
    return b.data;
}

// Supplies named materials and the bytes that a plain Material writes. A procedural material's
// stream begins with those bytes, so the tests spell out by hand just the fields that follow.
class ProceduralDataTest : public GraphicsObjectsTest
{
protected:
    ProceduralMaterial* NewMaterial(const char* name)
    {
        ProceduralMaterial* material = Produce<ProceduralMaterial>();
        material->SetName(name);
        return material;
    }
    // What a plain material of that name writes: the base of every material.
    std::vector<uint8_t> MaterialBase(const char* name)
    {
        // The name is part of the base, so it has to be the one the procedural material will have
        // when it is written.
        Material* plain = Produce<Material>();
        plain->SetName(name);
        return WriteObjectStreamed(*plain);
    }
};
} // namespace

TEST_F(ProceduralDataTest, MaterialBytesReadByBothReadersAndWrittenBackIdentically)
{
    // The stream both readers get and both writes must reproduce byte for byte.
    const std::vector<uint8_t> golden = ProceduralBytes().Append(MaterialBase("pm")).Append(MaterialFieldBytes()).data;
    // Run on the result of each reader. A failed ASSERT leaves the lambda alone, so the test still
    // goes on to the comparison of the written bytes.
    auto check = [](const ProceduralMaterial& m) {
        const ProceduralMaterialData& d = m.GetData();
        EXPECT_EQ(m.GetWidth(), 16);
        EXPECT_EQ(m.GetHeight(), 8);
        EXPECT_TRUE(m.GetGenerateMipmaps());
        ASSERT_EQ(m.GetTextures().size(), 1u);
        EXPECT_EQ(m.GetTextures()[0].GetInstanceID(), 77);
        // Bit 0 is clear here, and as a legacy switch it yields a behaviour of 0 or 1, so the 2
        // below can come from the stored field alone.
        EXPECT_EQ(d.m_Flags, 0x1000u);
        // The stored behaviour wins over bit 0 of the flags.
        EXPECT_EQ(d.m_LoadingBehavior, 2);
        EXPECT_STREQ(d.m_PrototypeName.c_str(), "graph");
        EXPECT_EQ(d.m_AnimationUpdateRate, 42);
        // The last of the 16 hash bytes; its being right shows that everything before it was read
        // at the proper offset.
        EXPECT_EQ(d.m_Hash.hashData.bytes[15], 16);
        ASSERT_EQ(d.m_Inputs.size(), 2u);
        const SubstanceInput& seed = d.m_Inputs[0];
        EXPECT_STREQ(seed.name.c_str(), "$randomseed");
        EXPECT_EQ(seed.value.scalar[0], 3.0f);
        EXPECT_EQ(seed.internalIdentifier, 101u);
        EXPECT_EQ(seed.maximum, 100.0f);
        EXPECT_EQ(seed.flags, 0x8u);
        EXPECT_EQ(seed.alteredTexturesUID, (std::set<uint32_t>{7}));
        const SubstanceInput& pattern = d.m_Inputs[1];
        EXPECT_EQ(pattern.type, kSubstanceInputEnum);
        ASSERT_EQ(pattern.componentLabels.size(), 1u);
        EXPECT_STREQ(pattern.componentLabels[0].c_str(), "a");
        ASSERT_EQ(pattern.enumValues.size(), 2u);
        EXPECT_STREQ(pattern.enumValues[1].text.c_str(), "grid");
        EXPECT_EQ(pattern.alteredTexturesUID, (std::set<uint32_t>{7, 9}));
        EXPECT_EQ(pattern.flags, 0x18u);
    };
    // Named differently from the stream's "pm", so the name too has to come from the bytes for the
    // write to match.
    ProceduralMaterial* streamed = NewMaterial("x");
    LogCapture log;
    ReadObjectStreamed(*streamed, golden);
    check(*streamed);
    EXPECT_EQ(WriteObjectStreamed(*streamed), golden);
    ProceduralMaterial* tolerant = NewMaterial("y");
    // The tree describes the current layout, so this run checks that the tolerant path agrees with
    // the streamed one; a differing layout is tested further down.
    ReadObjectTolerantly(*tolerant, ObjectTypeTree(*streamed), golden);
    check(*tolerant);
    EXPECT_EQ(WriteObjectStreamed(*tolerant), golden);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ProceduralDataTest, TextureBytesReadByBothReadersAndWrittenBackIdentically)
{
    const std::vector<uint8_t> golden = TextureFieldBytes();
    auto check = [](const ProceduralTexture& t) {
        const SubstanceOutput& o = t.GetOutput();
        EXPECT_STREQ(t.GetName(), "out");
        EXPECT_EQ(t.GetSubstanceMaterial().GetInstanceID(), 55);
        // The one 64-bit UID is seen as two halves: the upper 32 bits are the package's 5, the
        // lower 32 the linked 9.
        EXPECT_EQ(o.PackageUID(), 5u);
        EXPECT_EQ(o.LinkedUID(), 9u);
        EXPECT_EQ(o.Type, 2);
        EXPECT_EQ(o.AlphaSource, 1);
        EXPECT_EQ(o.m_AlphaSourceUID, 3u);
        EXPECT_TRUE(o.AlphaSourceIsGrayscale);
        EXPECT_FALSE(o.m_AlphaSourceIsInverted);
        EXPECT_EQ(o.m_Mipmaps, 4);
        EXPECT_EQ(o.Format, 1);
        EXPECT_EQ(t.GetSettings().m_Aniso, 3);
        EXPECT_EQ(t.GetSettings().m_MipBias, -0.5f);
        ASSERT_EQ(t.GetBakedData().size(), 10u);
        // The tenth byte is the last of the data, not one of the two padding bytes behind it.
        EXPECT_EQ(t.GetBakedData()[9], 10);
        EXPECT_EQ(t.GetBakedParameters().width, 4);
        EXPECT_EQ(t.GetTextureParameters().width, 8);
        // Follows the texture's own parameters (8), not those of the baked picture (4).
        EXPECT_EQ(t.GetDataWidth(), 8);
        EXPECT_EQ(t.GetStoredColorSpace(), 1);
    };
    ProceduralTexture* streamed = Produce<ProceduralTexture>();
    LogCapture log;
    ReadObjectStreamed(*streamed, golden);
    check(*streamed);
    EXPECT_EQ(WriteObjectStreamed(*streamed), golden);
    ProceduralTexture* tolerant = Produce<ProceduralTexture>();
    ReadObjectTolerantly(*tolerant, ObjectTypeTree(*streamed), golden);
    check(*tolerant);
    EXPECT_EQ(WriteObjectStreamed(*tolerant), golden);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ProceduralDataTest, FreshMaterialWritesDefaultsAndTakesItsNameAsPrototype)
{
    ProceduralMaterial* material = NewMaterial("wood");
    const std::vector<uint8_t> base = MaterialBase("wood");
    // 9 × 9, mipmaps, no textures, flags 0, behaviour 1, no package, no inputs.
    ProceduralBytes fields;
    fields.I32(9).I32(9).U8(1).Align().I32(0).U32(0).I32(1).Ref(0).I32(0);
    ProceduralBytes first = ProceduralBytes().Append(base).Append(fields.data);
    // The prototype name is still empty in the first write, although the material is already
    // called "wood".
    first.Str("").I32(42);
    for (int i = 0; i < 16; ++i)
        first.U8(0);
    // The two writes depend on their order: this one stores the empty prototype name and leaves
    // "wood" in memory, which the next one then stores.
    EXPECT_EQ(WriteObjectStreamed(*material), first.data);
    EXPECT_STREQ(material->GetData().m_PrototypeName.c_str(), "wood");
    // Same as the first form but for the prototype string, which grows from 4 bytes to 8.
    ProceduralBytes later = ProceduralBytes().Append(base).Append(fields.data);
    later.Str("wood").I32(42);
    for (int i = 0; i < 16; ++i)
        later.U8(0);
    EXPECT_EQ(WriteObjectStreamed(*material), later.data);
}

TEST_F(ProceduralDataTest, FlagFixUps)
{
    ProceduralMaterial* material = NewMaterial("m");
    // After the sizes, the padded mipmap switch and an empty texture list.
    const size_t flagsAt = MaterialBase("m").size() + 4 + 4 + 4 + 4;
    // Writing stores bit 17 and clears it in memory.
    material->GetData().m_Flags = 0x21000;
    std::vector<uint8_t> bytes = WriteObjectStreamed(*material);
    // Guards the direct indexing into the bytes below.
    ASSERT_GT(bytes.size(), flagsAt + 4);
    // Bit 17 is bit 1 of the third byte: 0x21000 is stored as 00 10 02 00.
    EXPECT_EQ(bytes[flagsAt + 2], 0x02);
    EXPECT_EQ(material->GetData().m_Flags, 0x1000u);

    // Reading clears bits 0 and 17; the stored behaviour then replaces bit 0.
    bytes[flagsAt] = 0x01;
    // With the 0x10 still in the second byte the stored flags are now 0x21001. Bits 0 and 17 go on
    // reading, which leaves 0x1000.
    bytes[flagsAt + 2] = 0x02;
    ProceduralMaterial* read = NewMaterial("r");
    ReadObjectStreamed(*read, bytes);
    EXPECT_EQ(read->GetData().m_Flags, 0x1000u);
    EXPECT_EQ(read->GetData().m_LoadingBehavior, 1);
}

TEST_F(ProceduralDataTest, InputFlagsAreMarkedForApplyingOnRead)
{
    // 0x15 has bits 0, 2 and 4: bit 2 goes and bit 3 comes.
    const std::vector<uint8_t> bytes =
        ProceduralBytes().Append(MaterialBase("m")).Append(MaterialFieldBytes(0x15)).data;
    ProceduralMaterial* material = NewMaterial("m");
    ReadObjectStreamed(*material, bytes);
    ASSERT_EQ(material->GetData().m_Inputs.size(), 2u);
    // Worked through: 0x15 without bit 2 is 0x11, and with bit 3 added 0x19. Bits 0 and 4 stay as
    // they were.
    EXPECT_EQ(material->GetData().m_Inputs[0].flags, 0x19u);
}

namespace
{
// Older data: version 2 with one size, no mipmap switch and no stored
// loading behaviour.
struct OldProceduralMaterialForm
{
    // Reports the current class, so the old layout presents itself as a ProceduralMaterial.
    const TypeRecord* GetType() const { return TypeOf<ProceduralMaterial>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        // A local with a fixed value, as this form is written and described but not read into.
        core::string name("old", kMemString);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(maximumSize, "m_MaximumSize");
        transfer.Transfer(flags, "m_Flags");
    }
    int32_t maximumSize = 10;
    // Bits 0 and 17: the legacy loading bit, and the one that reading clears.
    uint32_t flags = 0x20001;
};

void ReadOldProceduralForm(ProceduralMaterial& material, OldProceduralMaterialForm old)
{
    // Tree and bytes both come from the same Transfer, so the tree describes exactly what the
    // bytes hold.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(old);
    ReadObjectTolerantly(material, tree, WriteStreamed(old));
}
} // namespace

TEST_F(ProceduralDataTest, OlderTolerantFormTakesTheSizeAndTheLegacyLoadingBit)
{
    struct Case
    {
        uint32_t storedFlags;
        int32_t behavior;
    };
    // Bit 17 is set in both cases and bit 0 in the first alone, so the difference in behaviour
    // comes from bit 0.
    for (const Case& c : {Case{0x20001, 1}, Case{0x20000, 0}})
    {
        ProceduralMaterial* material = NewMaterial("m");
        // Switched off beforehand, so that finding it on afterwards shows the read did it; the old
        // data holds no such switch.
        material->SetGenerateMipmaps(false);
        LogCapture log;
        OldProceduralMaterialForm old;
        old.flags = c.storedFlags;
        ReadOldProceduralForm(*material, old);
        // The single stored size, 10, must end up in both width and height.
        EXPECT_EQ(material->GetWidth(), 10);
        EXPECT_EQ(material->GetHeight(), 10);
        EXPECT_TRUE(material->GetGenerateMipmaps());
        EXPECT_EQ(material->GetData().m_Flags, 0u);
        EXPECT_EQ(material->GetData().m_LoadingBehavior, c.behavior);
        // Old data has no prototype name, so it is taken from the name just read, "old", and not
        // from the "m" given before the read.
        EXPECT_STREQ(material->GetData().m_PrototypeName.c_str(), "old");
    }
}

TEST_F(ProceduralDataTest, StorageFormatOutsideTheFourBecomesTheFirst)
{
    // One value above the valid 0 to 3 and one below.
    for (int32_t stored : {7, -1})
    {
        ProceduralTexture* texture = Produce<ProceduralTexture>();
        ReadObjectStreamed(*texture, TextureFieldBytes(stored));
        EXPECT_EQ(texture->GetOutput().Format, 0) << stored;
    }
    ProceduralTexture* texture = Produce<ProceduralTexture>();
    ReadObjectStreamed(*texture, TextureFieldBytes());
    texture->GetOutput().Format = 5;
    // The write stores the 5 as it stands, and the value in memory is 0 afterwards; a second write
    // would therefore store 0.
    EXPECT_EQ(WriteObjectStreamed(*texture), TextureFieldBytes(5));
    EXPECT_EQ(texture->GetOutput().Format, 0);
}

TEST_F(ProceduralDataTest, RemappingVisitsTexturesPackageThenInputTextures)
{
    // Notes the IDs in the order they are visited and returns them unchanged, so the remapping
    // alters nothing.
    struct Recorder : GenerateIDFunctor
    {
        InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
        {
            shown.push_back(id);
            return id;
        }
        std::vector<InstanceID> shown;
    };
    ProceduralMaterial* material = NewMaterial("m");
    material->GetTexturesForWriting().push_back(PPtr<ProceduralTexture>(InstanceID(31)));
    material->GetTexturesForWriting().push_back(PPtr<ProceduralTexture>(InstanceID(32)));
    material->SetSubstancePackage(PPtr<SubstanceArchive>(InstanceID(33)));
    // The first input keeps its null texture. Its 0 in the expected list shows that null
    // references are visited as well.
    material->GetData().m_Inputs.resize(2);
    material->GetData().m_Inputs[1].value.texture = PPtr<Texture2D>(InstanceID(34));
    Recorder recorder;
    PPtrRemapper remapper(recorder, 0, false);
    material->VirtualRedirectTransfer(remapper);
    // The Material's own references (its shader) come first.
    ASSERT_GE(recorder.shown.size(), 5u);
    // Just the last five are compared, so the test does not depend on how many references the
    // Material itself visits.
    const std::vector<InstanceID> tail(recorder.shown.end() - 5, recorder.shown.end());
    EXPECT_EQ(tail, (std::vector<InstanceID>{31, 32, 33, 0, 34}));
}

TEST(ProceduralInputTest, CopiesShareTheStringBuffer)
{
    SubstanceBuffer* buffer = NewSharedObject<SubstanceBuffer>(kMemSubstance);
    ASSERT_NE(buffer, nullptr);
    buffer->AddRefThreadSafe(); // the test's own reference, to watch the count
    {
        SubstanceInput a;
        a.name = "label";
        a.type = kSubstanceInputString;
        a.SetStringBuffer(buffer);
        SubstanceInput b(a);
        EXPECT_EQ(b.GetStringBuffer(), buffer);
        EXPECT_STREQ(b.name.c_str(), "label");
        // Three holders: the test, a and b. The copy shares the buffer and adds a reference
        // instead of duplicating the text.
        EXPECT_EQ(buffer->GetRefCount(), 3);
        SubstanceInput c;
        c = b;
        // Assigning an input to itself keeps its one reference.
        SubstanceInput& same = c;
        c = same;
        EXPECT_EQ(buffer->GetRefCount(), 4);
    }
    // Leaving the block destroyed all three inputs, and each gave up one reference: 4 - 3 = 1, the
    // test's own.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->ReleaseThreadSafe();
}

TEST(ProceduralInputTest, EmptyContainersSpendOneCountEach)
{
    SubstanceInput input;
    // The same layout that the hand-written inputs above follow, 92 bytes when everything is
    // empty. An empty string, list or set costs its 4-byte count and nothing more.
    const std::vector<uint8_t> bytes = WriteStreamed(input);
    // Four empty strings, type, value (4 floats, a reference, an empty
    // string), three ids, labels, three limits, flags, set, items.
    EXPECT_EQ(bytes.size(), size_t(16 + 4 + 16 + 12 + 4 + 12 + 4 + 12 + 4 + 4 + 4));
}
