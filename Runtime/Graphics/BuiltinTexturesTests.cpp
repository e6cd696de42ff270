/*
 * Creates the builtin textures on a recording device and checks the results through the records,
 * the getters, the default tables, the device's builtin parameters and the call log. The fixture
 * swaps in its own device and saves the global capabilities; each fixture test calls Create with
 * the kinds the device should claim to have, then reads the records back. Pixel bytes are compared
 * with a reference file loaded into a map keyed by texture name. Since device, capabilities and
 * textures are global state, the fixture undoes all three at the end. Two plain tests cover the
 * state without a device and the attenuation curve.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One texture of the fixture that Tools/builtin_textures_reference.py writes.
struct ReferenceTexture
{
    // Sizes mean the same as in BuiltinTextureRecord, so depth is slices, faces or volume depth;
    // format holds the numeric TextureFormat value.
    int width = 0;
    int height = 0;
    int depth = 0;
    int format = 0;
    // Must be in upload order with all mip levels, as the comparison walks it in step with the
    // record's pixels.
    std::vector<uint8_t> bytes;
};

// Parses entries made of a header line (name, width, height, depth, format, byte count) followed
// by lines of hex digits. A file that cannot be opened yields an empty map, which the caller's
// size check turns into a failure. A repeated name overwrites the earlier entry.
std::map<std::string, ReferenceTexture> LoadReference()
{
    const std::string path =
        FindTestDataFolder("DOROD_BUILTIN_TEXTURES_TESTDATA", DOROD_BUILTIN_TEXTURES_TESTDATA_RELATIVE) +
        "/reference.txt";
    std::ifstream file(path);
    std::map<std::string, ReferenceTexture> textures;
    std::string line;
    while (std::getline(file, line))
    {
        // Blank lines between entries are skipped, so what is parsed below is a header.
        if (line.empty())
            continue;
        std::istringstream header(line);
        std::string name;
        ReferenceTexture texture;
        size_t count = 0;
        header >> name >> texture.width >> texture.height >> texture.depth >> texture.format >> count;
        std::string hex;
        // The digit count is tested before getline, so once enough digits are in, the next entry's
        // header is not swallowed. A count of 4 reads until 8 digits are there; a blank line ends
        // the data early, leaving fewer bytes, which the later size comparison reports.
        while (hex.size() < count * 2 && std::getline(file, line) && !line.empty())
            hex += line;
        // Two digits make one byte: "ff0a" becomes 255, 10. The bound i + 1 drops an odd last
        // digit, and stoi throws if a pair does not start with a hex digit.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            texture.bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        textures[name] = texture;
    }
    return textures;
}

// Capabilities a test wants the device to report. Tests fill it by position, so the order of the
// fields matters.
struct DeviceKinds
{
    // When false, DorodAttenuation and DorodNHxRoughness are compared with their "/Alpha8"
    // reference entries.
    bool r16;
    bool volumes;
    bool arrays;
    bool cubeArrays;
};

// The builtin textures made on the recording device with the given
// capabilities; destroyed again at the end.
class BuiltinTexturesTest : public ::testing::Test
{
protected:
    BuiltinTexturesTest() : m_Device(m_Inner)
    {
        StartEngineClassesForTests();
        // A full copy taken before any test edits the global capabilities, so the destructor can
        // put them back.
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
    }
    ~BuiltinTexturesTest() override
    {
        // The textures go first, while the device that made them is still installed; only then is
        // the device pointer cleared and the capabilities restored, so later tests start from the
        // state before creation.
        DestroyBuiltinTexturesForTests();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Rebuilds the textures for one set of capabilities and may be called repeatedly in a test.
    // Records fetched before a call describe destroyed textures afterwards, so fetch them again.
    void Create(const DeviceKinds& kinds)
    {
        // Without this, a second Create in the same test would change nothing, because
        // CreateBuiltinTextures returns early once the textures exist.
        DestroyBuiltinTexturesForTests();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities must be set before creation, which picks formats and kinds from them.
        caps.supportsTextureFormat[9] = kinds.r16;
        caps.has3DTexture = kinds.volumes;
        // Only the one bit for each array kind is set or cleared; the other shader capability bits
        // keep their values.
        caps.shaderCaps = kinds.arrays ? (caps.shaderCaps | 0x400u) : (caps.shaderCaps & ~0x400u);
        caps.shaderCaps = kinds.cubeArrays ? (caps.shaderCaps | 0x2000u) : (caps.shaderCaps & ~0x2000u);
        // Cleared after the destruction and just before creation, so call counts cover this
        // creation alone.
        m_Device.ClearLog();
        CreateBuiltinTextures();
    }

    // Returns the first record of that name, or null. The pointer points into the caller's vector,
    // so the vector must outlive it; do not pass a temporary.
    static const BuiltinTextureRecord* Find(const std::vector<BuiltinTextureRecord>& records, const char* name)
    {
        for (const BuiltinTextureRecord& record : records)
            if (std::string(record.name) == name)
                return &record;
        return nullptr;
    }

    // Counts log lines that start with the call name followed by an opening bracket. The bracket
    // is part of the compared text, so "UploadTextureCube" does not also count
    // "UploadTextureCubeArray(" lines.
    size_t CountCalls(const std::string& call) const
    {
        size_t count = 0;
        for (const std::string& line : m_Device.GetLog())
            count += line.compare(0, call.size() + 1, call + "(") == 0;
        return count;
    }

    // Declared before m_Device, which is constructed with a reference to it and is destroyed
    // before it.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device;
    GraphicsCaps m_SavedCaps;
};

// Compares sizes and format first, then the bytes, and reports one summary instead of a failure
// per byte. The ASSERTs leave only this helper; the calling test goes on with its next texture.
void ExpectMatchesReference(const BuiltinTextureRecord& record, const ReferenceTexture& reference,
                            const std::string& label)
{
    EXPECT_EQ(record.width, reference.width) << label;
    EXPECT_EQ(record.height, reference.height) << label;
    EXPECT_EQ(record.depth, reference.depth) << label;
    EXPECT_EQ(int(record.format), reference.format) << label;
    // Fatal, because the loop below indexes both buffers up to the record's size.
    ASSERT_EQ(record.pixelBytes, reference.bytes.size()) << label;
    ASSERT_NE(record.pixels, nullptr) << label;
    size_t differences = 0;
    size_t first = 0;
    // The counter is incremented only on a mismatch, so first is set at the first one and stays
    // there while the rest are counted.
    for (size_t i = 0; i < record.pixelBytes; ++i)
        if (record.pixels[i] != reference.bytes[i] && differences++ == 0)
            first = i;
    EXPECT_EQ(differences, 0u) << label << ": first difference at byte " << first << " ("
                               << int(record.pixels[first]) << " instead of " << int(reference.bytes[first]) << ")";
}

TEST_F(BuiltinTexturesTest, EveryTextureIsTheReferenceByteForByte)
{
    const std::map<std::string, ReferenceTexture> reference = LoadReference();
    // 18 textures plus the two extra "/Alpha8" entries make 20.
    ASSERT_EQ(reference.size(), 20u);
    // Runs both format variants with all other kinds on, so each pass yields all 18 textures.
    for (bool r16 : {true, false})
    {
        Create({r16, true, true, true});
        const std::vector<BuiltinTextureRecord> records = GetBuiltinTextureRecords();
        EXPECT_EQ(records.size(), 18u);
        for (const BuiltinTextureRecord& record : records)
        {
            std::string name = record.name;
            if (!r16 && (name == "DorodAttenuation" || name == "DorodNHxRoughness"))
                name += "/Alpha8";
            const auto found = reference.find(name);
            ASSERT_NE(found, reference.end()) << name;
            ExpectMatchesReference(record, found->second, name);
        }
    }
}

TEST_F(BuiltinTexturesTest, KindsColourSpacesHideFlagsAndSamplers)
{
    Create({true, true, true, true});
    const std::vector<BuiltinTextureRecord> records = GetBuiltinTextureRecords();
    struct Case
    {
        const char* name;
        int dimension;
        int colorSpace;
        int hideFlags;
    };
    // Compared by index, so the rows must stay in the order of creation. The 2D textures expect
    // hide flags 125, except DorodDitherMask2D, which expects 61 like the cubes, volumes and
    // arrays.
    const Case cases[] = {
        {"DorodNormalMap", kTexDim2D, 0, 125},       {"DorodWhite", kTexDim2D, 1, 125},
        {"DorodBlack", kTexDim2D, 1, 125},           {"DorodRandomRotation", kTexDim2D, 0, 125},
        {"DorodRed", kTexDim2D, 1, 125},             {"DorodGrey", kTexDim2D, 1, 125},
        {"DorodGrayscaleRamp", kTexDim2D, 0, 125},   {"DorodHalo", kTexDim2D, 0, 125},
        {"DorodAttenuation", kTexDim2D, 0, 125},     {"DorodBlackCube", kTexDimCUBE, 1, 61},
        {"DorodDefault2D", kTexDim2D, 1, 125},       {"DorodDefault3D", kTexDim3D, 1, 61},
        {"DorodDefault2DArray", kTexDim2DArray, 1, 61}, {"DorodDefaultCubeArray", kTexDimCubeArray, 1, 61},
        {"DorodDefaultCube", kTexDimCUBE, 1, 61},
        // The volume mask is uploaded before the 2D mask it copies.
        {"DorodDitherMask3D", kTexDim3D, 0, 61},     {"DorodDitherMask2D", kTexDim2D, 0, 61},
        {"DorodNHxRoughness", kTexDim2D, 0, 125},
    };
    // Fatal, since the loop indexes the table with the record's index.
    ASSERT_EQ(records.size(), sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < records.size(); ++i)
    {
        const Case& c = cases[i];
        // The order in which they were finished.
        EXPECT_STREQ(records[i].name, c.name);
        EXPECT_EQ(records[i].dimension, c.dimension) << c.name;
        EXPECT_EQ(records[i].colorSpace, c.colorSpace) << c.name;
        EXPECT_EQ(records[i].hideFlags, c.hideFlags) << c.name;
        EXPECT_TRUE(records[i].textureID.IsValid()) << c.name;
        // Volume, 2D array and cube-array records have no object, so name and flags can be checked
        // on the object only for the others.
        if (records[i].texture != nullptr)
        {
            EXPECT_STREQ(records[i].texture->GetName(), c.name);
            EXPECT_EQ(records[i].texture->GetHideFlags(), c.hideFlags) << c.name;
        }
    }
    const BuiltinTextureRecord* halo = Find(records, "DorodHalo");
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->texture->GetSettings().m_WrapU, 1);
    EXPECT_EQ(halo->texture->GetSettings().m_WrapW, 1);
    EXPECT_EQ(halo->texture->GetAnisoLevel(), 0);
    EXPECT_EQ(Find(records, "DorodWhite")->texture->GetSettings().m_WrapU, 0);
    EXPECT_EQ(Find(records, "DorodDitherMask2D")->texture->GetFilterMode(), 0);
    // The volume mask is a device texture: point filtering reaches the device.
    const std::string volumeMask = "SetTextureParams(tex " + std::to_string(Find(records, "DorodDitherMask3D")->textureID.m_ID);
    size_t volumeParams = 0;
    for (const std::string& line : m_Device.GetLog())
        volumeParams += line.compare(0, volumeMask.size(), volumeMask) == 0;
    EXPECT_EQ(volumeParams, 1u) << m_Device.GetLogText();
    EXPECT_EQ(Find(records, "DorodBlackCube")->texture->GetSettings().m_WrapV, 1);
    EXPECT_EQ(Find(records, "DorodRed")->texture->GetMipmapCount(), 3);

    EXPECT_EQ(GetBuiltinWhiteTexture(), Find(records, "DorodWhite")->texture);
    EXPECT_EQ(GetBuiltinBlackTexture(), Find(records, "DorodBlack")->texture);
    EXPECT_EQ(GetBuiltinHaloTexture(), halo->texture);
    EXPECT_EQ(GetBuiltinAttenuationTexture(), Find(records, "DorodAttenuation")->texture);
    EXPECT_EQ(static_cast<Texture*>(GetBuiltinBlackCubeTexture()), Find(records, "DorodBlackCube")->texture);
    EXPECT_EQ(GetBuiltinBlackTextureID(), Find(records, "DorodBlack")->textureID);
    EXPECT_EQ(GetBuiltinBlackCubeTextureID(), Find(records, "DorodBlackCube")->textureID);

    // Each kind reaches the device through its own upload.
    EXPECT_EQ(CountCalls("UploadTextureCube"), 2u);
    EXPECT_EQ(CountCalls("UploadTexture3D"), 2u);
    EXPECT_EQ(CountCalls("UploadTexture2DArray"), 1u);
    EXPECT_EQ(CountCalls("UploadTextureCubeArray"), 1u);
}

TEST_F(BuiltinTexturesTest, DefaultTablesPerDimensionFollowTheDeviceKinds)
{
    struct Case
    {
        DeviceKinds kinds;
        bool has3D, has2DArray, hasCubeArray;
    };
    // The rows cover all kinds, none, and mixes in which arrays and cube arrays differ, so a check
    // of the wrong capability would show.
    const Case cases[] = {
        {{true, true, true, true}, true, true, true},
        {{true, false, false, false}, false, false, false},
        {{false, true, false, true}, true, false, true},
        {{true, false, true, false}, false, true, false},
    };
    for (const Case& c : cases)
    {
        Create(c.kinds);
        const std::vector<BuiltinTextureRecord> records = GetBuiltinTextureRecords();
        // A missing texture gives the invalid id, the same value the tables hold for a kind the
        // device lacks.
        const auto idOf = [&](const char* name) {
            const BuiltinTextureRecord* record = Find(records, name);
            return record != nullptr ? record->textureID : TextureID();
        };
        const std::string label = std::string("3D ") + (c.has3D ? "yes" : "no") + ", arrays " +
                                  (c.has2DArray ? "yes" : "no") + ", cube arrays " + (c.hasCubeArray ? "yes" : "no");
        // Indexed by dimension: 0 is none, 1 and 2 share the 2D default, then volume, cube, 2D
        // array and cube array.
        const TextureID expected[7] = {TextureID(),
                                       idOf("DorodDefault2D"),
                                       idOf("DorodDefault2D"),
                                       c.has3D ? idOf("DorodDefault3D") : TextureID(),
                                       idOf("DorodDefaultCube"),
                                       c.has2DArray ? idOf("DorodDefault2DArray") : TextureID(),
                                       c.hasCubeArray ? idOf("DorodDefaultCubeArray") : TextureID()};
        for (int d = 0; d < 7; ++d)
        {
            EXPECT_EQ(BuiltinTextures::GetDefaultTextureID(d), expected[d]) << label << ", dimension " << d;
            // The device's default-texture seam answers the same.
            EXPECT_EQ(GetDefaultTextureID(d), expected[d]) << label << ", dimension " << d;
            const ShaderTextureValue* texEnv = GetDefaultTexEnv(d);
            ASSERT_NE(texEnv, nullptr);
            // The entry keeps its own dimension even when the device lacks the kind and the id is
            // 0.
            EXPECT_EQ(texEnv->dimension, d) << label;
            // Entry 1 was assigned before it took the 2D default's id.
            EXPECT_EQ(texEnv->textureID, d == 1 ? TextureID() : expected[d]) << label << ", dimension " << d;
        }
        // Needed because idOf returns an invalid id for a missing record: without these two lines,
        // absent 2D and cube defaults would match empty table entries and pass.
        EXPECT_TRUE(expected[2].IsValid());
        EXPECT_TRUE(expected[4].IsValid());
        // The volume mask depends on volume support, while the 2D mask exists on every device
        // tried here.
        EXPECT_EQ(Find(records, "DorodDitherMask3D") != nullptr, c.has3D) << label;
        EXPECT_NE(Find(records, "DorodDitherMask2D"), nullptr) << label;

        // "_DitherMaskLOD" holds the volume mask, or id 0 with dimension 0.
        const BuiltinShaderValues& builtins = m_Device.GetBuiltinParamValues();
        const BuiltinTextureValue& lod = builtins.textures[16];
        EXPECT_EQ(TextureID(uint32_t(lod.words[0])), c.has3D ? idOf("DorodDitherMask3D") : TextureID()) << label;
        EXPECT_EQ(lod.words[1], c.has3D ? kTexDim3D : kTexDimNone) << label;
    }
    // Both sides of the range 0..6 are probed, after creation, so the 0 comes from the range check
    // and not from empty tables.
    EXPECT_EQ(BuiltinTextures::GetDefaultTextureID(7), TextureID());
    EXPECT_EQ(BuiltinTextures::GetDefaultTextureID(-1), TextureID());
    EXPECT_EQ(GetDefaultTexEnv(7), nullptr);
}

TEST_F(BuiltinTexturesTest, TheDevicesBuiltinParametersNameTheirTextures)
{
    Create({true, true, true, true});
    const std::vector<BuiltinTextureRecord> records = GetBuiltinTextureRecords();
    // Position is the builtin texture parameter's index, so several names repeat; index 16 is the
    // volume mask that the table test also reads.
    const char* const expected[21] = {
        "DorodWhite", "DorodBlack", "DorodRed", "DorodGrey", "DorodGrey", "DorodGrayscaleRamp",
        "DorodGrayscaleRamp", "DorodNormalMap", "DorodBlackCube", "DorodBlack", "DorodBlack", "DorodBlack",
        "DorodWhite", "DorodBlack", "DorodBlack", "DorodBlack", "DorodDitherMask3D", "DorodDitherMask2D",
        "DorodRandomRotation", "DorodNHxRoughness", "DorodBlackCube"};
    const BuiltinShaderValues& builtins = m_Device.GetBuiltinParamValues();
    EXPECT_TRUE(builtins.dirty);
    for (int i = 0; i < 21; ++i)
    {
        const BuiltinTextureRecord* record = Find(records, expected[i]);
        ASSERT_NE(record, nullptr) << expected[i];
        const BuiltinTextureValue& value = builtins.textures[i];
        // The four words are id, actual dimension, expected dimension (any) and 0.
        EXPECT_EQ(uint32_t(value.words[0]), record->textureID.m_ID) << "index " << i;
        EXPECT_EQ(value.words[1], record->dimension) << "index " << i;
        EXPECT_EQ(value.words[2], kTexDimAny) << "index " << i;
        EXPECT_EQ(value.words[3], 0) << "index " << i;
    }
    // "dorod_SpecCube1" and "dorod_ProbeVolumeSH" are left alone.
    EXPECT_EQ(builtins.textures[21].words[0], 0);
    EXPECT_EQ(builtins.textures[22].words[0], 0);
}

TEST_F(BuiltinTexturesTest, ASecondCallCreatesNothing)
{
    Create({true, true, true, true});
    const std::vector<BuiltinTextureRecord> first = GetBuiltinTextureRecords();
    // An unchanged log length shows that the second call made no logged device call at all.
    const size_t calls = m_Device.GetLog().size();
    CreateBuiltinTextures();
    EXPECT_EQ(m_Device.GetLog().size(), calls);
    EXPECT_EQ(GetBuiltinTextureRecords().size(), first.size());
    EXPECT_TRUE(AreBuiltinTexturesCreated());
}

// Uses no fixture, and relies on earlier fixture tests having destroyed their textures.
TEST(BuiltinTexturesWithoutDevice, NothingIsCreatedUntilThereIsADevice)
{
    SetGfxDevice(nullptr);
    CreateBuiltinTextures();
    EXPECT_FALSE(AreBuiltinTexturesCreated());
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_EQ(BuiltinTextures::GetDefaultTextureID(2), TextureID());
    // The table entry exists even before creation, but with its initial values: no dimension, any
    // expected dimension and name id -1. After creation entry 3 would have dimension 3.
    const ShaderTextureValue* texEnv = GetDefaultTexEnv(3);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->dimension, kTexDimNone);
    EXPECT_EQ(texEnv->expectedDimension, kTexDimAny);
    EXPECT_EQ(texEnv->defaultNameId, -1);
}

TEST(LightAttenuationFalloff, TheCurveByHand)
{
    struct Case
    {
        double t;
        double value;
    };
    // The first rows are the plain curve: t = 0.2 gives 1 / (1 + 5) and t = 0.5 gives 1 / (1 +
    // 12.5). At t = 1 the plain curve would still be 1/26, so the 0 there comes from the fade.
    const Case cases[] = {
        {0.0, 1.0},
        {0.2, 1.0 / 6.0},
        {0.5, 1.0 / 13.5},
        // Past 0.64000005 the value fades out linearly to 0 at 1: about half
        // way there the fade factor is 0.5 (to 1e-7).
        {0.82000005, (1.0 / 21.50000125) * 0.5},
        {1.0, 0.0},
        {1.5, 0.0},
    };
    // The rounded fade factor 0.5 is off by about 7e-8, which divided by 21.5 is about 3e-9 and so
    // stays within the tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(LightAttenuationFalloff(c.t), c.value, 1e-8) << "t " << c.t;
}
} // namespace
