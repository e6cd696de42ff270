// The volume, array and cube texture kinds as engine objects: creation
// checks, fill bytes and mip chains, their stored forms under both readers
// (hand-written bytes read and written back identically), the refused
// records, their uploads on the recording device, and the CPU mirror of
// texture copies for every face and for volume levels.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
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
// Fixture for texture tests that need no real GPU. It installs a recording device, whose log the
// tests search, and sets capabilities that accept every kind tried here; single tests then narrow
// them. Objects made through New, or pushed into objects by hand, belong to the fixture and are
// destroyed with it.
class TextureKindsTest : public testing::Test
{
protected:
    TextureKindsTest() : recording(null)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
        // The copy is taken before the edits below and written back by the destructor, so a test
        // may change npotSupport or shaderCaps freely without affecting the next one.
        saved = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTexture = true;
        // ArrayAndCubeCreationChecks clears these same two bits and then expects both array kinds
        // to be refused as unsupported.
        caps.shaderCaps |= 0x400u | 0x2000u;
        caps.maxTextureArraySlices = 2048;
        caps.maxTextureSize = 4096;
        caps.maxCubeMapSize = 4096;
        // The case tables use three values: 0 refuses sides that are not powers of two, 1 refuses
        // them when the texture has mips, and 2 accepts them.
        caps.npotSupport = 2;
    }
    ~TextureKindsTest() override
    {
        // Objects go first, while the recording device and the raised capabilities are still in
        // place for whatever their teardown calls.
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        GetGraphicsCaps() = saved;
        // The members are destroyed after this body runs, so the global device pointer has to let
        // go of recording here or it would dangle.
        SetGfxDevice(nullptr);
    }

    // Produces an engine object of type T, resets it to defaults and names it. The cast is
    // unchecked and relies on Produce being given T's own type. The result is registered in
    // objects, so a test must not destroy it itself.
    template<class T>
    T* New(const char* name = "t")
    {
        T* texture = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetName(name);
        objects.push_back(texture);
        return texture;
    }

    // Returns copies of the logged lines that begin with call, in log order. The log grows through
    // a whole test, so a test that wants only later calls clears it first. A name that is the
    // start of a longer one needs its parenthesis: "UploadTextureCube(" leaves out
    // UploadTextureCubeArray.
    std::vector<std::string> Calls(const std::string& call) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recording.GetLog())
        {
            // A line shorter than call is compared as it is and simply differs, so no length check
            // is needed.
            if (line.compare(0, call.size(), call) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // Must stay declared before recording: members are initialised in declaration order, and
    // recording is constructed from this one.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    GraphicsCaps saved;
    std::vector<Object*> objects;
};

// ---- Stored forms ------------------------------------------------------------------------

// Little-endian stream building, independent of the writer.
struct Bytes
{
    std::vector<uint8_t> data;
    // Each appender returns the object itself, so a record reads as one chain in stream order. The
    // copy takes the host's byte order, which gives a little-endian stream on a little-endian
    // host.
    Bytes& I32(int32_t value)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        data.insert(data.end(), raw, raw + 4);
        return *this;
    }
    Bytes& I64(int64_t value)
    {
        uint8_t raw[8];
        std::memcpy(raw, &value, 8);
        data.insert(data.end(), raw, raw + 8);
        return *this;
    }
    // Stores the bit pattern, not a converted number: -0.5f becomes 0xBF000000, written as 00 00
    // 00 BF.
    Bytes& F32(float value)
    {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(bits);
    }
    Bytes& U8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    // Pads to a multiple of four counted from the start of data, which works because every record
    // begins at offset 0. The padding is compared too when a golden record is written back, so its
    // zeros matter as much as its length.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // A string is its length, its characters and padding: 1, 't' and three zeros, 8 bytes in all.
    Bytes& Name() { return I32(1).U8('t').Align(); }
    // Six words: filter mode 2, aniso 3, mip bias -0.5, wrap U 1, wrap V 2 and a final 0. The
    // shared check in the round-trip test expects the first five, so the two must change together.
    Bytes& Settings() { return I32(2).I32(3).F32(-0.5f).I32(1).I32(2).I32(0); }
    // count bytes 0, 1, 2, ... of image data, then empty stream data.
    Bytes& Pixels(int count, int stored = -1)
    {
        // The length prefix is normally count; a non-negative stored replaces it, giving a prefix
        // that differs from the number of bytes that follow.
        I32(stored < 0 ? count : stored);
        // Byte i holds i, so the last of 20 bytes is 19 and a read that is shifted by one shows up
        // at once. Values would wrap from 256 on.
        for (int i = 0; i < count; ++i)
            U8(uint8_t(i));
        return Align().I32(0).I32(0).I32(0);
    }
};

// 2 x 2 x 1 RGBA32, two levels: 16 + 4 bytes.
std::vector<uint8_t> VolumeBytes(int dataSize = 20, int pixelBytes = 20, int width = 2)
{
    Bytes b;
    // dataSize is the size the record declares and pixelBytes the length of the image data after
    // it. They are separate parameters so that a test can break either one alone.
    b.Name().I32(width).I32(2).I32(1).I32(kTexFormatRGBA32).I32(2).I32(dataSize).Settings();
    b.U8(1).Align();
    return b.Pixels(pixelBytes).data;
}

// Three 2 x 2 RGBA32 slices of two levels: 3 x 20 bytes.
std::vector<uint8_t> ArrayBytes(int dataSize = 60, int pixelBytes = 60)
{
    Bytes b;
    // The word after the settings is the stored colour space, which the round-trip test expects
    // back as 1.
    b.Name().I32(2).I32(2).I32(3).I32(kTexFormatRGBA32).I32(2).I32(dataSize).Settings().I32(1);
    b.U8(1).Align();
    return b.Pixels(pixelBytes).data;
}

// One cubemap of 2 x 2 RGBA32 faces with two levels: 6 x 20 bytes.
std::vector<uint8_t> CubeArrayBytes(int count = 1, int dataSize = 120, int pixelBytes = 120)
{
    Bytes b;
    // Only one side is stored, as faces are square, and count is in cubemaps, not faces: a count
    // of 1 is read back as six slices.
    b.Name().I32(2).I32(count).I32(kTexFormatRGBA32).I32(2).I32(dataSize).Settings().I32(1);
    b.U8(1).Align();
    return b.Pixels(pixelBytes).data;
}

// Six 2 x 2 RGBA32 faces with two levels, then six null source textures.
std::vector<uint8_t> CubemapBytes()
{
    Bytes b;
    // The 20 is the size of one face with its chain (16 + 4), while the image data further on
    // holds all six, 120 bytes.
    b.Name().I32(2).I32(2).I32(20).I32(kTexFormatRGBA32).I32(2);
    b.U8(1).Align();
    b.I32(6).I32(4);         // six images, dimension 4
    b.Settings().I32(0).I32(1); // usage mode, colour space
    b.Pixels(120);
    b.I32(6);
    // Each null reference is a 32-bit zero followed by a 64-bit zero, 12 bytes, so the six take
    // 72.
    for (int i = 0; i < 6; ++i)
        b.I32(0).I64(0);
    return b.data;
}

// Runs the object's own transfer through the binary writer and returns the bytes. The buffer is
// copied out only after CompleteWriting has finished the cached writer.
std::vector<uint8_t> Write(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads without a type tree, so data must have exactly the fields, order and padding of the
// object's present form. Nothing is returned; a refused record shows in the error log.
void ReadStreamed(Object& object, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, data.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// Reads with a tree that describes how data was laid out. That layout may differ from the object's
// present form, which is how the version 1 volume below is read.
void ReadTolerantly(Object& object, const TypeTree& tree, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.End();
}

// Derives the layout by running the object's transfer into a generator that records fields instead
// of values. The object serves only as a specimen of its type.
TypeTree TreeOf(Object& shape)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    shape.VirtualRedirectTransfer(generator);
    return tree;
}

// Reads golden with both readers into fresh objects, checks each and that
// each writes golden back.
template<class T, class Make, class Check>
void ExpectBothReadersRoundTrip(Make make, const std::vector<uint8_t>& golden, Check check)
{
    // Made before the capture starts, so only the second object's creation falls under the final
    // demand that nothing was logged.
    T* streamed = make("x");
    LogCapture log;
    ReadStreamed(*streamed, golden);
    check(*streamed);
    EXPECT_EQ(Write(*streamed), golden);
    // The line above has just compared this object's output with golden, so a tree taken from the
    // same object describes golden's layout.
    const TypeTree tree = TreeOf(*streamed);
    T* tolerant = make("y");
    ReadTolerantly(*tolerant, tree, golden);
    check(*tolerant);
    // Comparing every byte also covers the fields that check does not look at, such as the last
    // settings word or the cubemap's null references.
    EXPECT_EQ(Write(*tolerant), golden);
    EXPECT_EQ(log.Count(), 0u);
}

// Adds nothing to the fixture; the separate type gives the stored-form test a suite name of its
// own, by which it can be filtered.
class TextureKindsForms : public TextureKindsTest
{
};

TEST_F(TextureKindsForms, SmallTexturesOfEachKindReadByBothReadersAndWrittenBackIdentically)
{
    // The part shared by all four kinds. The expected values are those written by Bytes::Name and
    // Bytes::Settings, plus the two levels each record declares.
    auto settingsAndName = [](const Texture& t) {
        EXPECT_STREQ(t.GetName(), "t");
        const GLTextureSettings& s = t.GetSettings();
        EXPECT_TRUE(s.m_FilterMode == 2 && s.m_Aniso == 3 && s.m_MipBias == -0.5f && s.m_WrapU == 1 &&
                    s.m_WrapV == 2);
        EXPECT_EQ(t.GetMipmapCount(), 2);
    };
    ExpectBothReadersRoundTrip<Texture3D>([this](const char* name) { return New<Texture3D>(name); }, VolumeBytes(),
                                          [&](const Texture3D& t) {
                                              settingsAndName(t);
                                              EXPECT_TRUE(t.GetDataWidth() == 2 && t.GetDataHeight() == 2 &&
                                                          t.GetDepth() == 1);
                                              EXPECT_EQ(t.GetDataSize(), 20u);
                                              // Inside a lambda a failed ASSERT returns from the
                                              // lambda only. It protects the read on the next
                                              // line, and the round trip then goes on.
                                              ASSERT_NE(t.GetPixelData(), nullptr);
                                              EXPECT_EQ(t.GetPixelData()[19], 19);
                                          });
    ExpectBothReadersRoundTrip<Texture2DArray>([this](const char* name) { return New<Texture2DArray>(name); }, ArrayBytes(),
                                               [&](const Texture2DArray& t) {
                                                   settingsAndName(t);
                                                   EXPECT_EQ(t.GetSliceCount(), 3);
                                                   // Size of one slice with its chain, 16 + 4; three of
                                                   // them make the 60 bytes, the last of which holds
                                                   // 59.
                                                   EXPECT_EQ(t.GetSliceSize(), 20u);
                                                   EXPECT_EQ(t.GetStoredColorSpace(), 1);
                                                   ASSERT_NE(t.GetPixelData(), nullptr);
                                                   EXPECT_EQ(t.GetPixelData()[59], 59);
                                               });
    ExpectBothReadersRoundTrip<CubemapArray>([this](const char* name) { return New<CubemapArray>(name); }, CubeArrayBytes(),
                                             [&](const CubemapArray& t) {
                                                 settingsAndName(t);
                                                 EXPECT_EQ(t.GetSliceCount(), 6);
                                                 EXPECT_EQ(t.GetElementSize(), 20u);
                                                 EXPECT_EQ(t.GetDataHeight(), 2);
                                                 ASSERT_NE(t.GetPixelData(), nullptr);
                                                 EXPECT_EQ(t.GetPixelData()[119], 119);
                                             });
    ExpectBothReadersRoundTrip<Cubemap>([this](const char* name) { return New<Cubemap>(name); }, CubemapBytes(),
                                        [&](const Cubemap& t) {
                                            settingsAndName(t);
                                            EXPECT_EQ(t.GetImageCount(), 6);
                                            EXPECT_EQ(t.GetDimension(), kTexDimCUBE);
                                            ASSERT_NE(t.GetImageData(), nullptr);
                                            // Faces lie one after another, each with its own
                                            // chain, so byte 19 of face 5 is byte 5 * 20 + 19 =
                                            // 119 of the data.
                                            EXPECT_EQ(t.GetImageData()->GetImageData(5)[19], 119);
                                        });
}

// Version 1 stored a mip flag instead of the count.
struct OldVolumeHolder
{
    // Gives the holder the type record of the volume that will later read its stream, although the
    // holder is no engine object.
    const TypeRecord* GetType() const { return TypeOf<Texture3D>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        // The tree and the bytes both come from this one function, so they agree on the version
        // and on every field that follows.
        transfer.SetVersion(1);
        core::string name(kMemString);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(mipMap, "m_MipMap");
        // The flag takes a single byte; the stream is brought back to a multiple of four before
        // the next 32-bit field.
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize");
        // The generator needs only the shape of the untyped block, while the writer needs its
        // length and then its bytes, so the two take different branches.
        if constexpr (std::is_same_v<T, TypeTreeGenerator>)
            transfer.TransferTypelessData("image data", kHideInEditorMask);
        else
        {
            int32_t count = int32_t(pixels.size());
            transfer.TransferTypelessDataSize(count);
            transfer.TransferTypelessData(count, pixels.data());
        }
    }
    int32_t width = 16, height = 8, depth = 4, format = kTexFormatAlpha8;
    uint32_t dataSize = 0;
    bool mipMap = true;
    std::vector<uint8_t> pixels;
};

// The flag says only that there are mips, so the count has to follow from the sides: 16 x 8 x 4, 8
// x 4 x 2, 4 x 2 x 1, 2 x 1 x 1, 1 x 1 x 1. Each side stops at 1 and the chain ends when all three
// have reached it.
TEST_F(TextureKindsTest, VersionOneVolumeWithMipFlagHasTheFullChain)
{
    OldVolumeHolder old;
    // Alpha8: 512 + 64 + 8 + 2 + 1 bytes over five levels.
    old.dataSize = 587;
    old.pixels.assign(587, 9);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(old);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    old.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    Texture3D* t = New<Texture3D>();
    LogCapture log;
    // Only the tolerant reader is used, since the old field layout can be followed only through
    // its tree.
    ReadTolerantly(*t, tree, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(t->GetMipmapCount(), 5);
    EXPECT_EQ(t->GetDataSize(), 587u);
    ASSERT_NE(t->GetPixelData(), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TextureKindsTest, RecordsWhoseSizesDisagreeAreRefusedAndUploadNothing)
{
    // message is text the error must contain, and upload is the start of the device call that must
    // not appear.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const TypeRecord* type;
        const char* message;
        const char* upload;
    };
    // The sizes are broken in different ways. With 19 and 19 the two stored sizes agree with each
    // other but not with the 20 bytes the sides require; with 20 and 24 the declared size is right
    // and the image data is too long.
    const Case cases[] = {
        {"volume data size short", VolumeBytes(19, 19), TypeOf<Texture3D>(), "Texture3D 't'", "UploadTexture3D"},
        {"volume image data long", VolumeBytes(20, 24), TypeOf<Texture3D>(), "Texture3D 't'", "UploadTexture3D"},
        {"volume width 0", VolumeBytes(20, 20, 0), TypeOf<Texture3D>(), "Texture3D 't'", "UploadTexture3D"},
        {"volume width -2", VolumeBytes(20, 20, -2), TypeOf<Texture3D>(), "Texture3D 't'", "UploadTexture3D"},
        {"array data size long", ArrayBytes(64, 64), TypeOf<Texture2DArray>(), "Texture2DArray 't'",
         "UploadTexture2DArray"},
        {"array image data short", ArrayBytes(60, 40), TypeOf<Texture2DArray>(), "Texture2DArray 't'",
         "UploadTexture2DArray"},
        {"cube array of no cubemaps", CubeArrayBytes(0), TypeOf<CubemapArray>(), "cubemap count 0",
         "UploadTextureCubeArray"},
        {"cube array data size short", CubeArrayBytes(1, 100, 100), TypeOf<CubemapArray>(), "CubemapArray 't'",
         "UploadTextureCubeArray"},
    };
    for (const Case& c : cases)
    {
        // Runs each record through both readers. The index is printed after the case name on
        // failure: 0 for the streamed reader, 1 for the tolerant one.
        for (int tolerant = 0; tolerant < 2; ++tolerant)
        {
            // The type is known only from the table, so New<T> cannot be used, and the object is
            // handed to objects by hand.
            Texture* t = static_cast<Texture*>(
                Object::Produce(c.type, c.type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
            t->SetName("t");
            objects.push_back(t);
            LogCapture log;
            if (tolerant)
                ReadTolerantly(*t, TreeOf(*t), c.bytes);
            else
                ReadStreamed(*t, c.bytes);
            EXPECT_TRUE(log.Contains(LogType_Error, c.message)) << c.what << tolerant;
            // Drops earlier calls, so the check below sees only what AwakeAfterLoad sends for a
            // refused record.
            recording.ClearLog();
            t->AwakeAfterLoad(0);
            EXPECT_TRUE(Calls(c.upload).empty()) << c.what << tolerant;
        }
    }
}

// ---- Creation --------------------------------------------------------------------------------

TEST_F(TextureKindsTest, VolumeCreationChecks)
{
    // npot is the npotSupport value set for the case, with the meanings used in the fixture: 0
    // none, 1 restricted, 2 full.
    struct Case
    {
        const char* what;
        int width, height, depth, npot;
        TextureFormat format;
        bool mips;
        const char* message; // null: accepted
    };
    // Rows that break two rules fix the order of the checks: 3000 wide without NPOT reports NPOT,
    // not size. The limits are tested at their edges: 2048 passes and 2049 fails, and 2048 * 2048
    // * 128 * 4 bytes is exactly 2^31, so reaching 2 GB is already too much.
    const Case cases[] = {
        {"2048 x 2048 x 1", 2048, 2048, 1, 2, kTexFormatAlpha8, false, nullptr},
        {"2049 wide", 2049, 4, 4, 2, kTexFormatRGBA32, false,
         "Texture3D has out of range width / height / depth (2049x4x4, max allowed 2048)"},
        {"zero depth", 4, 4, 0, 2, kTexFormatRGBA32, false,
         "Texture3D has out of range width / height / depth (4x4x0, max allowed 2048)"},
        {"negative width", -4, 4, 4, 2, kTexFormatRGBA32, false,
         "Texture3D has out of range width / height / depth (-4x4x4, max allowed 2048)"},
        {"3 x 4 x 4 without NPOT", 3, 4, 4, 0, kTexFormatRGBA32, false, "NPOT Texture3D is not supported (3x4x4)"},
        // The size limit comes after the format checks; sides below 1 before all.
        {"3000 wide without NPOT", 3000, 4, 4, 0, kTexFormatRGBA32, false, "NPOT Texture3D is not supported (3000x4x4)"},
        {"4096 wide DXT5", 4096, 4, 4, 2, 12, false, "Texture3D does not support compressed formats (format 12)"},
        {"3 x 4 x 4 mipped, restricted NPOT", 3, 4, 4, 1, kTexFormatRGBA32, true,
         "NPOT Texture3D is not supported (3x4x4)"},
        {"DXT5", 4, 4, 4, 2, 12, false, "Texture3D does not support compressed formats (format 12)"},
        {"format 99", 4, 4, 4, 2, 99, false, "Invalid texture format (99) for Texture3D"},
        {"2 GB", 2048, 2048, 128, 2, kTexFormatRGBA32, false,
         "Texture3D (2048x2048x128) is too large, currently up to 2GB is allowed"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotSupport = c.npot;
        Texture3D* t = New<Texture3D>();
        LogCapture log;
        EXPECT_EQ(t->InitTexture(c.width, c.height, c.depth, c.format, c.mips), c.message == nullptr) << c.what;
        if (c.message != nullptr)
        {
            // Exactly one, so a refusal that reported the same error twice would fail as well.
            EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.what;
            EXPECT_EQ(t->GetPixelData(), nullptr) << c.what;
        }
    }
}

// The fill differs by kind: 0xCD for volumes, 0xFF for arrays and cube arrays. The loops use
// ASSERT so that the first wrong byte ends the test instead of printing hundreds of failures.
TEST_F(TextureKindsTest, NewTexturesHaveTheirChainsAndFillBytes)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->GetMipmapCount(), 3);
    EXPECT_EQ(volume->GetDataSize(), 292u); // 256 + 32 + 4
    // Level 2 starts after 256 + 32 bytes.
    EXPECT_EQ(volume->GetLevelOffset(2), 288u);
    for (uint64_t i = 0; i < 292; ++i)
        ASSERT_EQ(volume->GetPixelData()[i], 0xCD) << i;

    Texture2DArray* array = New<Texture2DArray>();
    // Slices do not halve as a volume's depth does: every level keeps all three. The sides go 4 x
    // 2, 2 x 1, 1 x 1, and three slices of 44 bytes make 132.
    ASSERT_TRUE(array->InitTexture(4, 2, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(array->GetMipmapCount(), 3);
    EXPECT_EQ(array->GetSliceSize(), 44u); // 32 + 8 + 4
    EXPECT_EQ(array->GetDataSize(), 132u);
    for (uint64_t i = 0; i < 132; ++i)
        ASSERT_EQ(array->GetPixelData()[i], 0xFF) << i;

    CubemapArray* cubes = New<CubemapArray>();
    ASSERT_TRUE(cubes->InitTexture(1, 1, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(cubes->GetMipmapCount(), 1);
    // An element is one face, not one cubemap, hence 4 bytes here and six times that in total.
    EXPECT_EQ(cubes->GetElementSize(), 4u);
    EXPECT_EQ(cubes->GetDataSize(), 24u);
    for (uint64_t i = 0; i < 24; ++i)
        ASSERT_EQ(cubes->GetPixelData()[i], 0xFF) << i;
    // A second InitTexture on the same object replaces the first texture. Side 64 halves down to 1
    // in seven levels, and two cubemaps are twelve faces.
    ASSERT_TRUE(cubes->InitTexture(64, 64, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(cubes->GetMipmapCount(), 7);
    EXPECT_EQ(cubes->GetSliceCount(), 12);
}

TEST_F(TextureKindsTest, ArrayAndCubeCreationChecks)
{
    // Opened once for the first half of the test; the counts of 1 still hold because each message
    // there is a different one.
    LogCapture log;
    Texture2DArray* array = New<Texture2DArray>();
    EXPECT_FALSE(array->InitTexture(4, 4, 0, kTexFormatRGBA32, false));
    EXPECT_EQ(log.Count(LogType_Error, "Texture2DArray has out of range depth (got 0 max supported 2048)"), 1u);

    CubemapArray* cubes = New<CubemapArray>();
    ASSERT_TRUE(cubes->InitTexture(2, 2, 1, kTexFormatRGBA32, false));
    EXPECT_FALSE(cubes->InitTexture(4, 4, 0, kTexFormatRGBA32, false));
    // The limit is counted in cubemaps: 2048 slices / 6 faces gives 341, with two slices left
    // over.
    EXPECT_EQ(log.Count(LogType_Error, "TextureCubeArray has out of range cubemap count (got 0 max supported 341)"),
              1u);
    // The refused call kept the previous texture.
    EXPECT_EQ(cubes->GetDataWidth(), 2);
    // 2 x 2 texels of 4 bytes on six faces, the size from the accepted call.
    EXPECT_EQ(cubes->GetDataSize(), 96u);

    GetGraphicsCaps().shaderCaps &= ~(0x400u | 0x2000u);
    EXPECT_FALSE(array->InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(log.Count(LogType_Error, "Texture2DArray is not supported on this platform/GPU"), 1u);
    EXPECT_FALSE(cubes->InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(log.Count(LogType_Error, "TextureCubeArray is not supported on this platform/GPU"), 1u);

    struct Case
    {
        const char* what;
        int width, height, npot;
        bool mips;
        const char* message;
    };
    // 64 and 32 are both powers of two and NPOT is fully supported in that row, so only the
    // unequal sides can cause the refusal.
    const Case cases[] = {
        {"100 x 100, full NPOT", 100, 100, 2, false, nullptr},
        {"64 x 32", 64, 32, 2, false, "Cubemap faces must be square"},
        {"100 x 100 mipped, restricted NPOT", 100, 100, 1, true, "NPOT Cubemaps are not supported"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotSupport = c.npot;
        Cubemap* cube = New<Cubemap>();
        // One capture serves all the rows, so it is emptied before each for the count to belong to
        // that row.
        log.Clear();
        // Unlike the volume and array kinds, which take a bool, a cubemap takes creation flags, so
        // the mip choice is turned into the mask.
        EXPECT_EQ(cube->InitTexture(c.width, c.height, kTexFormatRGBA32, c.mips ? Texture2D::kMipmapMask : 0),
                  c.message == nullptr)
            << c.what;
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.what;
        else
            EXPECT_EQ(cube->GetImageCount(), 6);
    }
}

// ---- Pixels and uploads ------------------------------------------------------------------

TEST_F(TextureKindsTest, UploadsCarryTheirSizesAndFormats)
{
    // Takes the format number from the engine's own mapping, so the expected strings do not depend
    // on its numeric value.
    const std::string rgba = std::to_string(GetGraphicsFormat(kTexFormatRGBA32, false));
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    volume->Apply(false);
    auto calls = Calls("UploadTexture3D");
    ASSERT_EQ(calls.size(), 1u);
    // The log writes ptr in place of the pixel address, which keeps the line comparable. Then come
    // 292 bytes, the three sides, the format and three levels.
    EXPECT_NE(calls[0].find("ptr, 292, 4, 4, 4, " + rgba + ", 3, 0"), std::string::npos) << calls[0];
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_EQ(Texture::FindByTextureID(volume->GetTextureID()), volume);

    Texture2DArray* array = New<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 2, 3, kTexFormatRGBA32, true));
    array->Apply(false);
    calls = Calls("UploadTexture2DArray");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("ptr, 132, 4, 2, 3, " + rgba + ", 3, 0, 0"), std::string::npos) << calls[0];

    CubemapArray* cubes = New<CubemapArray>();
    ASSERT_TRUE(cubes->InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    cubes->Apply(false);
    calls = Calls("UploadTextureCubeArray");
    ASSERT_EQ(calls.size(), 1u);
    // The element size (one face with its chain: 16 + 4), two cubemaps.
    EXPECT_NE(calls[0].find("ptr, 20, 2, 2, " + rgba + ", 2, 0, 0"), std::string::npos) << calls[0];

    Cubemap* cube = New<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask));
    // Set to a value other than the 1 expected after Apply, so the later check shows that applying
    // a cubemap changes the wrap mode.
    cube->GetSettingsForWriting().m_WrapU = 0;
    cube->Apply(false, false);
    // The parenthesis matters here: the cube array uploaded just above is in the same log and
    // would match the shorter name.
    calls = Calls("UploadTextureCube(");
    ASSERT_EQ(calls.size(), 1u);
    // Six faces of 64 + 16 + 4 bytes.
    EXPECT_NE(calls[0].find("ptr, 504, 84, 4, " + rgba + ", 3, 1, 0"), std::string::npos) << calls[0];
    EXPECT_EQ(cube->GetSettings().m_WrapU, 1);
    EXPECT_TRUE(cube->IsCubeUploaded());
}

TEST_F(TextureKindsTest, NonReadableVolumeDropsItsPixelsAndUploadsNoMore)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    volume->MarkNoLongerReadable();
    volume->Apply(false);
    EXPECT_EQ(volume->GetPixelData(), nullptr);
    EXPECT_EQ(volume->GetDataSize(), 0u);
    // Forgets the calls of the first Apply; the second has no pixels left and must send nothing.
    recording.ClearLog();
    volume->Apply(false);
    EXPECT_TRUE(Calls("UploadTexture3D").empty());
    LogCapture log;
    // Eight colours are the right number for 2 x 2 x 2, so the refusal can only come from the
    // missing data.
    const ColorRGBAf colors[8] = {};
    EXPECT_FALSE(volume->SetPixels(8, colors, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Texture has no data"), 1u);
}

// The cubemap is never initialised and so lacks its six faces. UploadTexture is called directly
// and must return after logging, before reaching the device.
TEST_F(TextureKindsTest, CubemapWithoutSixFacesStopsAfterItsMessage)
{
    Cubemap* cube = New<Cubemap>();
    LogCapture log;
    cube->UploadTexture();
    EXPECT_EQ(log.Count(LogType_Error, "GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"), 1u);
    EXPECT_TRUE(Calls("UploadTextureCube(").empty());
}

TEST_F(TextureKindsTest, VolumePixelsByLevelAndMipRebuild)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    // Level 0 seen as 2 x 4: texels of values 0, 1/7 ... 1 in red.
    ColorRGBAf colors[8];
    for (int i = 0; i < 8; ++i)
        colors[i] = ColorRGBAf(i / 7.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(volume->SetPixels(8, colors, 0));
    // Texel 7 starts at byte 28 with its red channel, and 7 / 7 is stored as 255.
    EXPECT_EQ(volume->GetPixelData()[7 * 4], 255);
    LogCapture log;
    // A side of 2 gives levels 0 and 1 only, so 2 is the first index out of range.
    EXPECT_FALSE(volume->SetPixels(1, colors, 2));
    EXPECT_EQ(log.Count(LogType_Error, "Invalid mip level"), 1u);
    volume->Apply(true);
    // The 1 x 1 x 1 level averages all eight: 0.5 of red.
    ColorRGBAf top;
    ASSERT_TRUE(volume->GetPixels(1, &top, 1));
    // Half of 255 is 127.5, which 8 bits cannot hold, so the result may be off by up to one step.
    EXPECT_NEAR(top.r, 0.5f, 1.0f / 255.0f);
}

// ---- The CPU mirror of copies ------------------------------------------------------------

TEST_F(TextureKindsTest, CopiesMirrorEveryCubeFaceAndVolumeLevels)
{
    Cubemap* from = New<Cubemap>("a");
    Cubemap* to = New<Cubemap>("b");
    ASSERT_TRUE(from->InitTexture(2, 2, kTexFormatRGBA32, 0));
    ASSERT_TRUE(to->InitTexture(2, 2, kTexFormatRGBA32, 0));
    // Writes straight into CPU memory with no Apply, so the value can reach the other cubemap only
    // through the mirrored copy. Face 5 is the last, which a copy of just the first face would
    // miss.
    from->GetImageDataForWriting()->GetImageData(5)[3] = 42;
    ASSERT_TRUE(CopyTexture(from, to));
    EXPECT_EQ(to->GetImageData()->GetImageData(5)[3], 42);
    // A new value, so the next check cannot pass on what the whole copy left behind.
    from->GetImageDataForWriting()->GetImageData(5)[3] = 43;
    ASSERT_TRUE(CopyTextureElementMip(from, 5, 0, to, 5, 0));
    EXPECT_EQ(to->GetImageData()->GetImageData(5)[3], 43);

    // Slice 1 of level 1 of a 4 x 4 x 4 volume: after the 256 bytes of
    // level 0 and the 16 of slice 0 of level 1.
    Texture3D* a = New<Texture3D>("a");
    Texture3D* b = New<Texture3D>("b");
    ASSERT_TRUE(a->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    ASSERT_TRUE(b->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    for (int i = 0; i < 16; ++i)
        a->GetPixelData()[256 + 16 + i] = uint8_t(i);
    // For a volume the element is a depth slice of the given level. Level 1 is 2 x 2 x 2, so slice
    // 1 is its last and takes 16 bytes.
    ASSERT_TRUE(CopyTextureElementMip(a, 1, 1, b, 1, 1));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b->GetPixelData()[256 + 16 + i], i);
    // The creation fill acts as a marker: a copy that wrote too much or at the wrong offset would
    // overwrite it with other bytes or leave the slice above unchanged.
    EXPECT_EQ(b->GetPixelData()[256], 0xCD); // slice 0 untouched
    EXPECT_EQ(b->GetPixelData()[0], 0xCD);

    // Arrays and cube arrays mirror their element.
    CubemapArray* c = New<CubemapArray>("a");
    CubemapArray* d = New<CubemapArray>("b");
    ASSERT_TRUE(c->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    ASSERT_TRUE(d->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    // Element 11 is face 5 of the second cubemap (6 + 5). Without mips a face is 16 bytes, so it
    // starts at 176 of 192.
    c->GetPixelData()[11 * 16] = 7;
    ASSERT_TRUE(CopyTextureElementMip(c, 11, 0, d, 11, 0));
    EXPECT_EQ(d->GetPixelData()[11 * 16], 7);
    // Element 0 was not part of the copy above, so this value can arrive only through the whole
    // copy.
    c->GetPixelData()[0] = 8;
    ASSERT_TRUE(CopyTexture(c, d));
    EXPECT_EQ(d->GetPixelData()[0], 8);
}
} // namespace
