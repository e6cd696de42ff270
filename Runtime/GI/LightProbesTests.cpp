// The light-probe asset's stored form (laid out by hand), its reading both
// ways, its refusal of corrupt data, and the scene-lighting source handing
// the current settings' probes to the render loops.
#include "Runtime/GI/LightProbes.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The fixture pairs Fill, which builds one known asset, with ExpectFilled, which checks it after a
// round trip. The literal values in ExpectFilled and the stream offsets further down follow from
// Fill, so a change to its probes, cell or records has to be carried into those places too.
class LightProbesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    // Four probes at the corners of the unit tetrahedron, one cell whose
    // matrix words are 10 * row + column, probe i's coefficients i + k /
    // 100 and its occlusion records light 7 on channel 1.
    void Fill(LightProbes& probes)
    {
        dynamic_array<Vector3f> positions(kMemDefault);
        positions.push_back(Vector3f(1, 0, 0));
        positions.push_back(Vector3f(0, 1, 0));
        positions.push_back(Vector3f(0, 0, 1));
        positions.push_back(Vector3f(0, 0, 0));
        dynamic_array<LightProbeTetrahedron> cells(kMemDefault);
        LightProbeTetrahedron cell;
        for (int i = 0; i < 4; ++i)
        {
            // With 3 as its fourth corner this is an inner cell; a negative fourth corner would
            // make it an outer one. The neighbours are -1 because a single cell has no other cell
            // to name.
            cell.indices[i] = i;
            cell.neighbours[i] = -1;
        }
        // Memory holds the matrix column by column while the stored form goes row by row, and
        // twelve different values make a mix-up of the two visible. For row 1, column 2 the value
        // 12 goes to word 2 * 3 + 1 = 7.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                cell.matrix[column * 3 + row] = float(10 * row + column);
        cells.push_back(cell);
        dynamic_array<SphericalHarmonicsL2> coefficients(kMemDefault);
        dynamic_array<LightProbeOcclusion> occlusion(kMemDefault);
        for (int p = 0; p < 4; ++p)
        {
            SphericalHarmonicsL2 sh;
            // The last coefficient of probe 3, at k = 26, becomes 3 + 0.26 = 3.26, the number
            // ExpectFilled looks for.
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                sh.sh[k] = float(p) + float(k) / 100.0f;
            coefficients.push_back(sh);
            LightProbeOcclusion o;
            for (int i = 0; i < 4; ++i)
            {
                // Slots 1 to 3 keep these values, with -1 for both light and channel; slot 0 is
                // overwritten below.
                o.lightIndices[i] = -1;
                o.occlusion[i] = 1.0f;
                o.channels[i] = -1;
            }
            o.lightIndices[0] = 7;
            // Multiples of 0.25 are exact in binary, so the result can be compared without a
            // tolerance. Probe 2 gets 0.5.
            o.occlusion[0] = 0.25f * float(p);
            o.channels[0] = 1;
            occlusion.push_back(o);
        }
        // A failed assertion here returns from Fill but does not stop the test that called it.
        ASSERT_TRUE(probes.SetProbes(positions, cells, coefficients, occlusion));
    }

    static void ExpectFilled(const LightProbes& read)
    {
        // The counts are asserted, not just expected, because the checks after them index into the
        // arrays.
        ASSERT_EQ(read.GetProbeCount(), 4);
        ASSERT_EQ(read.GetTetrahedra().size(), 1u);
        EXPECT_EQ(read.GetPositions()[2], Vector3f(0, 0, 1));
        EXPECT_EQ(read.GetTetrahedra()[0].indices[3], 3);
        EXPECT_EQ(read.GetTetrahedra()[0].neighbours[0], -1);
        // Element e12 sits in column 2, row 1 of the column-major words.
        EXPECT_EQ(read.GetTetrahedra()[0].matrix[2 * 3 + 1], 12.0f);
        EXPECT_FLOAT_EQ(read.GetBakedCoefficients()[3].sh[26], 3.26f);
        EXPECT_EQ(read.GetBakedLightOcclusion()[2].occlusion[0], 0.5f);
        EXPECT_EQ(read.GetBakedLightOcclusion()[2].lightIndices[1], -1);
        EXPECT_EQ(read.GetBakedLightOcclusion()[2].channels[0], 1);
        // The view handed to the render loops has to report the same sizes as the arrays: one
        // cell, and one set of coefficients and one occlusion record per probe.
        const LightProbeData data = read.GetProbeData();
        EXPECT_EQ(data.probeCount, 4u);
        EXPECT_EQ(data.tetrahedronCount, 1u);
        EXPECT_EQ(data.bakedCount, 4u);
        EXPECT_EQ(data.occlusionCount, 4u);
        EXPECT_TRUE(data.HasTetrahedra());
    }
};

// Offsets of the hand-laid stream of the fixture's asset: the empty name
// (4), the cell array (4 + 80), empty hull rays and probe sets (4 + 4), the
// positions (4 + 48), the empty map (4), the coefficients (4 + 4 * 108) and
// the occlusion records (4 + 4 * 48).
constexpr size_t kCellStart = 8;
// The positions' count stands at 96, since a cell takes 80 bytes: 16 for corners, 16 for
// neighbours and 48 for the matrix. From there the coefficients' count follows at 152, the
// occlusion count at 588 and the end of the stream at 784.
constexpr size_t kPositionsCount = 4 + 84 + 4 + 4;
constexpr size_t kCoefficientsCount = kPositionsCount + 4 + 48 + 4;
constexpr size_t kOcclusionStart = kCoefficientsCount + 4 + 4 * 108;
// An occlusion record takes 48 bytes because its three arrays carry their own counts: 4 + 16 for
// light indices, 4 + 16 for occlusion values and 4 + 4 for the one-byte channels.
constexpr size_t kStreamSize = kOcclusionStart + 4 + 4 * 48;

// Copying the four bytes avoids a misaligned or wrongly typed access. There is no bounds check, so
// the caller has to know that the offset plus 4 lies within the bytes.
int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
float ReadFloat(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
} // namespace

// The bytes are first checked against the hand-laid offsets and then read twice: by the streamed
// reader, which relies on the exact layout, and by the tolerant reader, which is guided by a type
// tree. Checking the bytes themselves catches a layout change that writer and reader would make
// together.
TEST_F(LightProbesTest, StoredFormIsReadBackBothWays)
{
    LightProbes probes(kMemDefault, kCreateObjectDefault);
    Fill(probes);
    const std::vector<uint8_t> bytes = WriteStreamed(probes);
    // Asserting the size first keeps the reads at fixed offsets below inside the buffer.
    ASSERT_EQ(bytes.size(), kStreamSize);
    EXPECT_EQ(ReadInt(bytes, 4), 1);
    // The corners are four ints, so 12 bytes into the cell stands the fourth one, which is 3.
    EXPECT_EQ(ReadInt(bytes, kCellStart + 12), 3);
    // The matrix row by row: e00 e01 e02 e03 e10 ...
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ReadFloat(bytes, kCellStart + 32 + 4 * i), float(10 * (i / 4) + i % 4)) << i;
    EXPECT_EQ(ReadInt(bytes, kPositionsCount), 4);
    EXPECT_EQ(ReadInt(bytes, kCoefficientsCount), 4);
    // Past the count and the 27 floats of probe 0 (108 bytes), a further 4 bytes lead to probe 1's
    // second coefficient: 1 + 1 / 100 = 1.01.
    EXPECT_FLOAT_EQ(ReadFloat(bytes, kCoefficientsCount + 4 + 108 + 4), 1.01f);
    // An occlusion record: count 4 before each of its three fixed arrays.
    EXPECT_EQ(ReadInt(bytes, kOcclusionStart), 4);
    EXPECT_EQ(ReadInt(bytes, kOcclusionStart + 4), 4);
    EXPECT_EQ(ReadInt(bytes, kOcclusionStart + 4 + 4), 7);
    // After the first inner count, 16 bytes of light indices lead to the count of the occlusion
    // values. Another 20 bytes, that count and its four floats, lead to the count of the channels.
    EXPECT_EQ(ReadInt(bytes, kOcclusionStart + 4 + 4 + 16), 4);
    EXPECT_EQ(ReadInt(bytes, kOcclusionStart + 4 + 4 + 16 + 20), 4);
    EXPECT_EQ(int8_t(bytes[kOcclusionStart + 4 + 4 + 16 + 20 + 4]), 1);

    LightProbes streamed(kMemDefault, kCreateObjectDefault);
    // The reader reports how far it got, so matching the full size shows that nothing was left
    // over at the end.
    EXPECT_EQ(ReadStreamed(streamed, bytes), kStreamSize);
    ExpectFilled(streamed);

    // The tree is generated from the same asset that produced the bytes, so it describes their
    // layout field by field.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(probes);
    dynamic_array<uint8_t> stored(kMemSerialization);
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader source(stored);
    LightProbes tolerant(kMemDefault, kCreateObjectDefault);
    SafeBinaryReader reader(0, kMemDefault);
    // Init binds the tree and the byte range before the transfer, and End closes the reader before
    // the result is checked.
    reader.Init(tree, source, 0, stored.size());
    reader.TransferRoot(tolerant);
    reader.End();
    ExpectFilled(tolerant);
}

// Single values of a good stream are damaged one at a time, so a case can fail for one reason.
// After the error the asset must be empty, not partly filled, or the render loops could index past
// its arrays.
TEST_F(LightProbesTest, CorruptDataIsLoggedAndKeepsNoProbes)
{
    LightProbes probes(kMemDefault, kCreateObjectDefault);
    Fill(probes);
    const std::vector<uint8_t> good = WriteStreamed(probes);
    // The lambda takes the bytes by value and returns the changed copy, which leaves the good
    // stream intact for the next case.
    auto patchInt = [](std::vector<uint8_t> bytes, size_t offset, int32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // Lowering the count to 3 is not enough: probe 3's 108 bytes are cut out as well, so the
    // occlusion records still start where the reader expects them. The stream then parses, and
    // what remains is the mismatch of 3 coefficients against 4 probes.
    std::vector<uint8_t> shortCoefficients = patchInt(good, kCoefficientsCount, 3);
    shortCoefficients.erase(shortCoefficients.begin() + kCoefficientsCount + 4 + 3 * 108,
                            shortCoefficients.begin() + kCoefficientsCount + 4 + 4 * 108);
    std::vector<uint8_t> badChannel = good;
    badChannel[kOcclusionStart + 4 + 4 + 16 + 20 + 4] = 5;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;
    };
    // Offset 4 in the cell is the second corner, offset 0 the first, and 16 + 8 the third
    // neighbour. Bounds are exclusive: neighbour 1 is refused when there is 1 cell, as index 0 is
    // the last valid one.
    const std::vector<Case> cases = {
        {"corner past the probes", patchInt(good, kCellStart + 4, 9), "tetrahedron 0 names probe 9 of 4"},
        {"negative inner corner", patchInt(good, kCellStart, -2), "tetrahedron 0 names probe -2 of 4"},
        {"neighbour past the cells", patchInt(good, kCellStart + 16 + 8, 1), "tetrahedron 0 names neighbour 1 of 1"},
        {"coefficients short", shortCoefficients, "3 baked coefficients for 4 probes"},
        {"channel out of range", badChannel, "probe 0 names shadowmask channel 5"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the count of 1 from including errors of earlier cases.
        LogCapture log;
        LightProbes read(kMemDefault, kCreateObjectDefault);
        ReadStreamed(read, c.bytes);
        EXPECT_EQ(log.Count(LogType_Error,
                            std::string("Light probes '' hold corrupt data (") + c.problem + "); they light nothing."),
                  1u)
            << c.name;
        EXPECT_EQ(read.GetProbeCount(), 0) << c.name;
        EXPECT_TRUE(read.GetTetrahedra().empty()) << c.name;
        EXPECT_FALSE(read.GetProbeData().HasPositions()) << c.name;
    }
    // An outer cell (negative fourth corner) is sound.
    LogCapture log;
    LightProbes outer(kMemDefault, kCreateObjectDefault);
    ReadStreamed(outer, patchInt(good, kCellStart + 12, -1));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(outer.GetProbeCount(), 4);
}

TEST_F(LightProbesTest, TheCurrentSettingsProbesReachTheLoops)
{
    // Settings and probes are produced as engine objects, since the settings refer to the probes
    // and are themselves installed as a game manager. The test destroys both at its end.
    LightProbes* probes = static_cast<LightProbes*>(
        Object::Produce(TypeOf<LightProbes>(), TypeOf<LightProbes>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(probes, nullptr);
    Fill(*probes);
    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(
        TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(SetGameManager(kLightmapSettings, settings));
    // No reference: no probes.
    EXPECT_FALSE(GetSceneLightingData().probes.HasPositions());
    settings->m_LightProbes = probes;
    settings->m_GISettings.m_IndirectOutputScale = 0.5f;
    const LightProbeData data = GetSceneLightingData().probes;
    // Comparing addresses shows that the view points into the asset's arrays and holds no copy, so
    // the asset must outlive the view.
    EXPECT_EQ(data.positions, probes->GetPositions().data());
    EXPECT_EQ(data.probeCount, 4u);
    EXPECT_EQ(data.tetrahedronCount, 1u);
    EXPECT_EQ(data.bakedCoefficients, probes->GetBakedCoefficients().data());
    EXPECT_EQ(data.occlusionCount, 4u);
    EXPECT_EQ(data.indirectOutputScale, 0.5f);
    // The frame's probe context reads the same arrays and scale; without
    // render settings its ambient probe is zero.
    LightProbeContext context;
    InitLightProbeContext(context);
    EXPECT_TRUE(context.hasProbePositionsAndTetrahedra);
    EXPECT_EQ(context.probes.bakedCoefficients, probes->GetBakedCoefficients().data());
    EXPECT_EQ(context.realtimeScale, 0.5f);
    EXPECT_EQ(context.ambientProbe.sh[0], 0.0f);
    // Filling the same context again after the reference is cleared must wipe the earlier pointers
    // and flags, or the context would still point at the old arrays.
    settings->m_LightProbes = nullptr;
    InitLightProbeContext(context);
    EXPECT_FALSE(context.hasProbePositions);
    EXPECT_EQ(context.probes.positions, nullptr);
    // The manager slot is emptied before the settings are destroyed, so it does not keep a pointer
    // to a dead object.
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
    DestroySingleObject(settings);
    DestroySingleObject(probes);
}

namespace
{
// The callback is a plain function with no data of its own, so the count lives in a global that
// the test resets.
int g_ProbesAnnounced = 0;
void CountProbeAnnouncement()
{
    ++g_ProbesAnnounced;
}

// Returning the ids unchanged lets the remapping transfer visit the asset's references without
// altering them.
class NoRemap : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override { return id; }
};

// Every transfer kind ends with the light-probe announcement; so does every
// change of the realtime link, while a link of the wrong size is ignored
// without one.
TEST_F(LightProbesTest, TransfersAndRealtimeLinksAreAnnounced)
{
    GlobalCallbacks::Get().lightProbesUpdated.Register(&CountProbeAnnouncement, nullptr, nullptr);
    g_ProbesAnnounced = 0;
    LightProbes probes(kMemDefault, kCreateObjectDefault);
    Fill(probes);
    const std::vector<uint8_t> bytes = WriteStreamed(probes);
    // Filling and writing together give one announcement, so setting the probes adds none beyond
    // the transfer's own.
    EXPECT_EQ(g_ProbesAnnounced, 1);
    LightProbes read(kMemDefault, kCreateObjectDefault);
    ReadStreamed(read, bytes);
    EXPECT_EQ(g_ProbesAnnounced, 2);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(probes);
    EXPECT_EQ(g_ProbesAnnounced, 3);
    NoRemap functor;
    PPtrRemapper remapper(functor, 0, true);
    probes.VirtualRedirectTransfer(remapper);
    EXPECT_EQ(g_ProbesAnnounced, 4);

    dynamic_array<SphericalHarmonicsL2> wrong(kMemDefault), matching(kMemDefault);
    // Four probes need four coefficient sets; the array of three is the one to be ignored.
    wrong.resize_initialized(3);
    matching.resize_initialized(4);
    matching[2].sh[5] = 0.5f;
    probes.SetRealtimeCoefficients(&wrong);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(g_ProbesAnnounced, 4);
    probes.SetRealtimeCoefficients(&matching);
    EXPECT_EQ(g_ProbesAnnounced, 5);
    const LightProbeData data = probes.GetProbeData();
    ASSERT_EQ(data.realtimeCount, 4u);
    EXPECT_EQ(data.realtimeCoefficients[2].sh[5], 0.5f);
    probes.SetRealtimeCoefficients(nullptr);
    EXPECT_EQ(g_ProbesAnnounced, 6);
    EXPECT_EQ(probes.GetProbeData().realtimeCoefficients, nullptr);
    // The callback list outlives the test, so without this later transfers would go on counting.
    GlobalCallbacks::Get().lightProbesUpdated.Unregister(&CountProbeAnnouncement, nullptr);
}

// The probe sets by hash: ordered by the first eight bytes as a
// little-endian number, then the last eight; a hash not among them is -1.
TEST_F(LightProbesTest, ProbeSetOffsetMapSortsByHashAndFindsOffsets)
{
    struct Set
    {
        uint32_t words[4];
        int32_t offset;
    } sets[] = {{{0, 2, 0, 0}, 1}, {{5, 0, 0, 0}, 2}, {{5, 0, 1, 0}, 3}, {{0, 1, 9, 9}, 0}};
    // The sets go into the stored form of the filled asset (four probes),
    // whose probe-set count stands just before the positions' count.
    LightProbes probes(kMemDefault, kCreateObjectDefault);
    Fill(probes);
    const std::vector<uint8_t> bytes = WriteStreamed(probes);
    const size_t setsAt = kPositionsCount - 4;
    ASSERT_EQ(ReadInt(bytes, setsAt), 0);
    // The stream is cut at the empty set count, at offset 92. A count of 4 and four sets of 24
    // bytes (hash 16, offset 4, a last field of 4) go in, and the rest follows from offset 96,
    // past the old count.
    std::vector<uint8_t> patched(bytes.begin(), bytes.begin() + setsAt);
    const auto append = [&patched](const void* data, size_t size) {
        patched.insert(patched.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    const int32_t count = 4, one = 1;
    append(&count, 4);
    for (const Set& set : sets)
    {
        append(set.words, 16);
        append(&set.offset, 4);
        append(&one, 4);
    }
    patched.insert(patched.end(), bytes.begin() + setsAt + 4, bytes.end());
    LightProbes read(kMemDefault, kCreateObjectDefault);
    ReadStreamed(read, patched);
    ASSERT_EQ(read.GetProbeSets().size(), 4u);

    ProbeSetOffsetMap map;
    ProbeSetOffsetMap::Rebuild(read, map);
    std::vector<int32_t> order;
    for (const auto& entry : map.entries)
        order.push_back(entry.second.m_Offset);
    // The first eight bytes as a number: 5 (twice, its last eight bytes 0
    // before 1), then 1 << 32, then 2 << 32.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 0, 1}));
    for (const Set& set : sets)
        EXPECT_EQ(ProbeSetOffsetMap::FindOffset(map, Hash128(set.words[0], set.words[1], set.words[2], set.words[3])),
                  set.offset);
    // The first half matches two entries, but the last eight bytes differ from both, so a search
    // that compared the first half alone would wrongly find one.
    EXPECT_EQ(ProbeSetOffsetMap::FindOffset(map, Hash128(5, 0, 0, 1)), -1);
}
} // namespace
