// The line component: its defaults, the script setters with their messages,
// the consistency clamps, the stored form with the old width and colour
// fields and the renamed world-space flag, copy-on-write of the shared
// records while a job holds them, bounds of local and world lines, and its
// render nodes and their draws on the recording device.
#include "Runtime/Camera/LineRenderer.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The plain vertex layout, as a job writes it.
struct LineTestVertexCopy
{
    // Twelve bytes of position, four of colour and eight of texture coordinates make 24 bytes
    // without padding. BuildLineStrip writes straight into an array of these, so the order and
    // sizes of the fields must not change.
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

class LineRendererTest : public RendererTestBase
{
protected:
    LineRenderer* MakeLine()
    {
        // Producing the object runs the constructor only, which leaves the line without points.
        // Reset then adds the two default points the tests start from.
        LineRenderer* line = static_cast<LineRenderer*>(
            Object::Produce(TypeOf<LineRenderer>(), TypeOf<LineRenderer>(), 0, kMemBaseObject, kCreateObjectDefault));
        line->Reset();
        m_Objects.push_back(line->GetInstanceID());
        return line;
    }

    // A line on a game object with a transform, in the scene.
    LineRenderer* MakeLineInScene(Transform*& transform)
    {
        LineRenderer* line = MakeLine();
        // The game object gets its Transform before the line is added, so that the line has a
        // matrix as soon as it becomes a component. The caller receives the transform through the
        // reference parameter.
        GameObject& gameObject = CreateGameObject("line", "Transform", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        transform = gameObject.QueryTransform();
        gameObject.AddComponentInternal(line);
        return line;
    }
};

TEST_F(LineRendererTest, NewLineHasTheDefaults)
{
    LineRenderer* line = MakeLine();
    // This has to stop the test on failure, because the next statement reads the second point.
    ASSERT_EQ(line->GetPositionCount(), 2u);
    EXPECT_EQ(line->GetPositions()[1], Vector3f(0, 0, 1));
    const LineParameters& p = line->GetParameters();
    EXPECT_EQ(p.widthMultiplier, 1.0f);
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(p.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(p.colorGradient.GetKey(0).r, 1.0f);
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_FALSE(line->GetLoop());
    // Two points give two strip vertices each, 2 × 2 = 4. Corner or cap vertices would raise the
    // number, so this also shows that the defaults have neither.
    EXPECT_EQ(line->GetVertexCount(), 4u);
    EXPECT_EQ(line->GetMotionVectors(), 0u);
    EXPECT_EQ(line->GetLightProbeUsage(), 0u);
    EXPECT_EQ(line->GetRendererType(), kRendererLine);
}

TEST_F(LineRendererTest, SettersAndTheirMessages)
{
    LineRenderer* line = MakeLine();
    {
        LogCapture log;
        line->SetPositionsCount(-1);
        // The message must appear exactly once, and the count then drops to 0 rather than staying
        // at the two points of Reset.
        EXPECT_EQ(log.Count(LogType_Error, "LineRenderer.SetPositionsCount: Vertex count can't be set to negative "
                                            "value!"),
                  1u);
        EXPECT_EQ(line->GetPositionCount(), 0u);
    }
    line->Reset();
    line->SetPositionsCount(3);
    ASSERT_EQ(line->GetPositionCount(), 3u);
    // Growing from two points to three keeps the old ones and fills the new one with zeros.
    EXPECT_EQ(line->GetPositions()[2], Vector3f(0, 0, 0));
    line->SetPositionsCount(2);
    {
        LogCapture log;
        // With two points the valid indices are 0 and 1, so 2 is the first one past the end and -1
        // the first one below. Each call must log its own message, which makes two.
        line->SetPosition(2, Vector3f(1, 1, 1));
        line->SetPosition(-1, Vector3f(1, 1, 1));
        EXPECT_EQ(log.Count(LogType_Error, "LineRenderer.SetPosition index out of bounds!"), 2u);
    }
    line->SetPosition(1, Vector3f(5, 0, 0));
    EXPECT_EQ(line->GetPositions()[1], Vector3f(5, 0, 0));

    // One call of SetEndWidth: the number of curve keys before it, the multiplier in force, the
    // width passed in, then the number of keys and the last key's value expected after it.
    struct WidthCase
    {
        const char* name;
        int keys;
        float multiplier;
        float end;
        int expectKeys;
        float expectLast;
    };
    // The curve stores the width divided by the multiplier, so an end width of 2 under a
    // multiplier of 4 becomes 0.5. With a multiplier of 0 there is nothing to divide by, and the 3
    // is stored as it is.
    const WidthCase cases[] = {
        {"one key gains a key at 1", 1, 4.0f, 2.0f, 2, 0.5f},
        {"two keys rewrite the last", 2, 4.0f, 2.0f, 2, 0.5f},
        {"multiplier 0 stores the width", 1, 0.0f, 3.0f, 2, 3.0f},
    };
    for (const WidthCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        line->Reset();
        // Reset leaves one key. The added key at time 0.5 holds 7, a value none of the cases
        // expects, so a setter that appended a third key or left this one alone would be noticed.
        if (c.keys == 2)
            line->GetWritableParameters().widthCurve.AddKey(Keyframe(0.5f, 7.0f));
        line->GetWritableParameters().widthMultiplier = c.multiplier;
        line->SetEndWidth(c.end);
        const AnimationCurve& curve = line->GetParameters().widthCurve;
        ASSERT_EQ(curve.GetKeyCount(), c.expectKeys);
        EXPECT_EQ(curve.GetKey(c.expectKeys - 1).value, c.expectLast);
        // Setting the end width must leave the start of the curve at its default of 1.
        EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    }
    line->Reset();
    // A start width of 5 under a multiplier of 2 is stored as 5 / 2 = 2.5 in the first key.
    line->GetWritableParameters().widthMultiplier = 2.0f;
    line->SetStartWidth(5.0f);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(0).value, 2.5f);
    // An empty range removes all the keys, so SetStartWidth has no first key to rewrite and must
    // add one at time 0.
    line->GetWritableParameters().widthCurve.Assign(nullptr, nullptr);
    line->SetStartWidth(5.0f);
    ASSERT_EQ(line->GetParameters().widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(0).time, 0.0f);
}

TEST_F(LineRendererTest, CheckConsistencyClamps)
{
    LineRenderer* line = MakeLine();
    // The values before CheckConsistency, followed by the values expected after it.
    struct ClampCase
    {
        float multiplier;
        int32_t corners, caps;
        float expectMultiplier;
        int32_t expectCorners, expectCaps;
    };
    // The first row goes beyond the limits in both directions: 200 corners become 90 and -5 caps
    // become 0. The second row has a NaN multiplier, which must end as 0, and 91 caps, one too
    // many. The last row is already valid and must pass unchanged, including its 0 corners.
    const ClampCase cases[] = {
        {-2.0f, 200, -5, 0.0f, 90, 0}, {std::nanf(""), 4, 91, 0.0f, 4, 90}, {1.5f, 0, 3, 1.5f, 0, 3}};
    for (const ClampCase& c : cases)
    {
        LineParameters& p = line->GetWritableParameters();
        p.widthMultiplier = c.multiplier;
        p.numCornerVertices = c.corners;
        p.numCapVertices = c.caps;
        line->CheckConsistency();
        // NaN compares unequal to everything, itself included, so this check also fails if a NaN
        // survives the clamp.
        EXPECT_EQ(line->GetParameters().widthMultiplier, c.expectMultiplier);
        EXPECT_EQ(line->GetParameters().numCornerVertices, c.expectCorners);
        EXPECT_EQ(line->GetParameters().numCapVertices, c.expectCaps);
    }
}

TEST_F(LineRendererTest, ASharedRecordIsCopiedBeforeAnyWrite)
{
    LineRenderer* line = MakeLine();
    // What a geometry job holds while it builds.
    const LinePositions* held = &line->GetPositionsRecord();
    // The accessors return const references, so the cast is needed to take a second reference.
    // With a count of 2 the next setter may no longer write into the record.
    const_cast<LinePositions*>(held)->AddRef();
    const LineParameters* heldParameters = &line->GetParameters();
    const_cast<LineParameters*>(heldParameters)->AddRef();

    line->SetPosition(1, Vector3f(9, 9, 9));
    line->SetEndWidth(3.0f);
    // The line has moved to a new record while the held one still shows the old point.
    EXPECT_NE(&line->GetPositionsRecord(), held);
    EXPECT_EQ(held->positions[1], Vector3f(0, 0, 1));
    // Only the test's reference is left, because the line gave up its own when it switched to the
    // copy. A count of 2 here would mean a leaked record.
    EXPECT_EQ(held->refCount.load(), 1);
    // The end width added a second key to the line's copy, while the held parameters still have
    // the single key of Reset.
    EXPECT_EQ(heldParameters->widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKeyCount(), 2);
    // These are the last references to the two old records, so neither pointer may be used after
    // this.
    const_cast<LinePositions*>(held)->Release();
    const_cast<LineParameters*>(heldParameters)->Release();
    // Not shared any more: written in place.
    const LinePositions* own = &line->GetPositionsRecord();
    // With a single owner the setter needs no copy, and the address of the record stays the same.
    line->SetPosition(0, Vector3f(1, 0, 0));
    EXPECT_EQ(&line->GetPositionsRecord(), own);
}

// ---- Stored form ------------------------------------------------------------------------

// The settings as version 1 stored them: widths and 32-bit colours.
struct OldLineParameters
{
    // The member names are free, but the strings passed to Transfer must be the stored field
    // names, since the tolerant reader matches fields by name.
    float startWidth = 0, endWidth = 0;
    ColorRGBA32 startColor{0, 0, 0, 0}, endColor{0, 0, 0, 0};
    // The type name must be that of the current settings, so that the tree built from this struct
    // describes the same type to the reader.
    static const char* GetTypeString() { return "LineParameters"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes into the type tree. It tells the reading side that these settings have
        // the old form and need converting to a curve and a gradient.
        transfer.SetVersion(1);
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

// An old line: the renderer part as it is, old settings, the old name of
// the world-space flag.
struct OldLineLayout
{
    // Borrowed from a real line, which must outlive the layout. Only its base-class part is
    // written.
    Renderer* renderer = nullptr;
    dynamic_array<Vector3f> positions{kMemTempAlloc};
    OldLineParameters parameters;
    bool worldSpace = false;
    bool loop = true;

    // Makes the root of the generated tree pass for a LineRenderer, although the layout is a plain
    // struct.
    const TypeRecord* GetType() const { return TypeOf<LineRenderer>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The qualified call writes the fields of Renderer alone. A call through the object's own
        // type would add the current line fields, and the data would no longer be old.
        renderer->Renderer::Transfer(transfer);
        transfer.Transfer(positions, "m_Positions");
        transfer.Align();
        transfer.Transfer(parameters, "m_Parameters");
        // The current name of this flag is m_UseWorldSpace. The reader has to find the value under
        // the older name.
        transfer.Transfer(worldSpace, "m_WorldSpace");
        transfer.Transfer(loop, "m_Loop");
    }
};

// Writes the layout as bytes together with the type tree that describes them, then reads both into
// the line. The reader compares the tree with the fields the line asks for, which is what lets
// renamed and converted fields be found.
void ReadLineTolerant(LineRenderer& line, OldLineLayout& layout)
{
    TypeTree tree;
    {
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(layout);
    }
    // The bytes must come from the same layout object as the tree, because the reader locates each
    // field in the data through the tree.
    const std::vector<uint8_t> bytes = WriteStreamed(layout);
    dynamic_array<uint8_t> data(kMemSerialization);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader source(data);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, data.size());
    reader.TransferRoot(line);
    reader.End();
}

TEST_F(LineRendererTest, OldDataConvertsWidthsColoursAndTheWorldSpaceName)
{
    struct OldCase
    {
        float start, end;
        float multiplier, key0, key1;
    };
    // Widths of 0.2 and 0.5 stay as they are under a multiplier of 1. Widths of 2 and 4 are
    // divided by the larger one, so the multiplier is 4 and the keys are 2 / 4 = 0.5 and 4 / 4 =
    // 1. In both cases multiplier times key gives back the old width.
    const OldCase cases[] = {{0.2f, 0.5f, 1.0f, 0.2f, 0.5f}, {2.0f, 4.0f, 4.0f, 0.5f, 1.0f}};
    for (const OldCase& c : cases)
    {
        SCOPED_TRACE(c.start);
        LineRenderer* source = MakeLine();
        OldLineLayout layout;
        layout.renderer = source;
        layout.positions.push_back(Vector3f(1, 2, 3));
        layout.parameters.startWidth = c.start;
        layout.parameters.endWidth = c.end;
        // Bytes become fractions of 255: the blue of 51 is 0.2 and the alpha of 102 below is 0.4.
        layout.parameters.startColor = ColorRGBA32(255, 0, 51, 255);
        layout.parameters.endColor = ColorRGBA32(0, 255, 0, 102);
        // The target starts with world space on, no loop and two points. The opposite flags and
        // the single point checked below can therefore only come from the old data.
        LineRenderer* line = MakeLine();
        ReadLineTolerant(*line, layout);
        const LineParameters& p = line->GetParameters();
        EXPECT_FLOAT_EQ(p.widthMultiplier, c.multiplier);
        ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(0).value, c.key0);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(1).value, c.key1);
        EXPECT_FLOAT_EQ(p.colorGradient.GetKey(0).b, 0.2f);
        EXPECT_EQ(p.colorGradient.GetNumAlphaKeys(), 2);
        EXPECT_FLOAT_EQ(p.colorGradient.GetKey(1).a, 0.4f);
        EXPECT_FALSE(line->GetUseWorldSpace());
        EXPECT_TRUE(line->GetLoop());
        ASSERT_EQ(line->GetPositionCount(), 1u);
        EXPECT_EQ(line->GetPositions()[0], Vector3f(1, 2, 3));
    }
}

TEST_F(LineRendererTest, CurrentFormRoundTrips)
{
    LineRenderer* line = MakeLine();
    // Three points instead of the default two, so that the count has to be read back as well.
    const Vector3f points[3] = {Vector3f(1, 0, 0), Vector3f(2, 1, 0), Vector3f(0, 0, 5)};
    line->SetPositions(points, 3);
    LineParameters& p = line->GetWritableParameters();
    p.widthMultiplier = 0.25f;
    p.numCornerVertices = 3;
    p.numCapVertices = 2;
    p.alignment = 1;
    p.textureMode = 2;
    p.generateLightingData = 1;
    line->SetLoop(true);
    line->SetUseWorldSpace(false);
    const std::vector<uint8_t> bytes = WriteStreamed(*line);
    // The copy starts from the defaults. The multiplier, the vertex counts and both flags were set
    // to other values above, so one that was not stored would show up as its default.
    LineRenderer* copy = MakeLine();
    ReadStreamed(*copy, bytes);
    ASSERT_EQ(copy->GetPositionCount(), 3u);
    EXPECT_EQ(copy->GetPositions()[2], Vector3f(0, 0, 5));
    const LineParameters& q = copy->GetParameters();
    EXPECT_EQ(q.widthMultiplier, 0.25f);
    EXPECT_EQ(q.numCornerVertices, 3);
    EXPECT_EQ(q.numCapVertices, 2);
    EXPECT_EQ(q.alignment, 1);
    EXPECT_EQ(q.textureMode, 2);
    EXPECT_EQ(q.generateLightingData, 1);
    EXPECT_TRUE(copy->GetLoop());
    EXPECT_FALSE(copy->GetUseWorldSpace());
}

// ---- Bounds -----------------------------------------------------------------------------

TEST_F(LineRendererTest, BoundsOfLocalAndWorldLinesUnderScale)
{
    Transform* transform = nullptr;
    LineRenderer* line = MakeLineInScene(transform);
    const Vector3f points[2] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0)};
    line->SetPositions(points, 2);
    // A start width of 5: the pad is 3 × 5 / 2, not the multiplier's half.
    line->SetStartWidth(5.0f);
    // Scale and translation are both set, so that a wrong order or a missing inverse changes the
    // expected numbers.
    transform->SetLocalScale(Vector3f(2, 2, 2));
    transform->SetLocalPosition(Vector3f(10, 0, 0));
    RendererUpdateManager& updates = GetRendererUpdateManager();
    RendererScene& scene = GetRendererScene();
    updates.UpdateAll(scene);
    AABB world = line->GetCachedWorldAABB();
    // A world-space line ignores its transform for the world box: the points span -1 to 1 on x,
    // and with the pad of 7.5 the extent is 8.5 around the origin.
    EXPECT_EQ(world.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(world.GetExtent().x, 1.0f + 7.5f);
    // The local box is the world box taken back through the transform: the centre is (0 - 10) / 2
    // = -5 and the extent 8.5 / 2 = 4.25.
    EXPECT_FLOAT_EQ(line->GetCachedLocalAABB().GetCenter().x, -5.0f);
    EXPECT_FLOAT_EQ(line->GetCachedLocalAABB().GetExtent().x, (1.0f + 7.5f) / 2.0f);

    line->SetUseWorldSpace(false);
    // The box is computed for a given frame, so the second update runs in a new one.
    updates.AdvanceFrameCounter();
    updates.UpdateAll(scene);
    world = line->GetCachedWorldAABB();
    // The same points are now local. The centre moves with the transform to 10, and the scale of 2
    // doubles the pad along with the points, giving 2 × 8.5 = 17.
    EXPECT_FLOAT_EQ(world.GetCenter().x, 10.0f);
    EXPECT_FLOAT_EQ(world.GetExtent().x, 2.0f * (1.0f + 7.5f));
    // The scene keeps its own array of bounds, and the update must write it together with the
    // renderer's cached box.
    EXPECT_EQ(scene.GetBounds()[line->GetSceneHandle()].GetExtent(), world.GetExtent());
}

// ---- Render nodes and draws -------------------------------------------------------------

TEST_F(LineRendererTest, RenderNodesCarryTheirRangeAndBatchWords)
{
    LineRenderer* line = MakeLine();
    RenderNodePageBuffer pages(kMemTempAlloc);
    RenderNode nodes[2];
    // The third value is the slot in nodes to fill, and AddAsRenderNode returns that slot on
    // success.
    RenderNodeRequest request{line, 0.0f, 0, &pages, nodes};
    // A single point has no direction and makes no strip, so no node is produced.
    line->SetPositionsCount(1);
    EXPECT_EQ(line->AddAsRenderNode(request), -1);
    line->SetPositionsCount(3);
    ASSERT_EQ(line->AddAsRenderNode(request), 0);
    const LineDrawData* data = static_cast<const LineDrawData*>(nodes[0].rendererData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(nodes[0].batchKeys[0], 1u);
    EXPECT_EQ(nodes[0].batchKeys[1], kLineBatchWordPlain);
    EXPECT_EQ(nodes[0].drawCallback, &LineRenderer::DrawNode);
    EXPECT_EQ(nodes[0].batchCallback, &LineRenderer::DrawNodesBatched);
    // No geometry pass yet: nothing to draw.
    EXPECT_EQ(data->vertexCount, 0);
    // The node sits in a local array, so the test itself has to release what AddAsRenderNode
    // attached to it.
    ReleaseRenderNodeReferences(nodes[0]);
}
} // namespace

namespace
{
// The lines of a camera pass on the null device behind the recorder.
class LineRendererDrawTest : public LineRendererTest
{
protected:
    // The base fixture is set up first, while the original device is still current. The recording
    // device then takes its place for the test body.
    void SetUp() override
    {
        LineRendererTest::SetUp();
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        // The recorder's buffer wraps the null device's; made first, as the
        // render loops do.
        m_Device.GetDynamicVBO();
    }
    void TearDown() override
    {
        // A chunk still pending belongs to m_Device, so it is finished before the previous device
        // returns and before the base fixture destroys the lines.
        m_Device.FinishPendingDynamicChunk();
        SetGfxDevice(m_Previous);
        LineRendererTest::TearDown();
    }

    size_t CountLog(const std::string& prefix) const
    {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the start of the entry, so this
        // counts the entries that begin with the prefix.
        for (const std::string& entry : m_Device.GetLog())
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Must be declared before m_Device, which takes a reference to it on construction. Members are
    // destroyed in reverse order, so the recorder also goes first.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GfxDevice* m_Previous = nullptr;
};

TEST_F(LineRendererDrawTest, WorldAndLocalLinesWithTheSameWorldPointsGiveTheSameVertices)
{
    Transform* worldTransform = nullptr;
    Transform* localTransform = nullptr;
    LineRenderer* worldLine = MakeLineInScene(worldTransform);
    LineRenderer* localLine = MakeLineInScene(localTransform);
    localTransform->SetLocalPosition(Vector3f(1, 2, 3));
    localTransform->SetLocalScale(Vector3f(2, 2, 2));
    const Vector3f world[3] = {Vector3f(1, 2, 13), Vector3f(3, 2, 13), Vector3f(3, 6, 15)};
    Vector3f local[3];
    // Undoes the local line's transform by subtracting the translation and halving. The first
    // point (1, 2, 13) becomes (0, 0, 5), which the transform takes back to 2 × 5 + 3 = 13 on z.
    for (int i = 0; i < 3; ++i)
        local[i] = (world[i] - Vector3f(1, 2, 3)) * 0.5f;
    worldLine->SetPositions(world, 3);
    localLine->SetPositions(local, 3);
    localLine->SetUseWorldSpace(false);
    // Both lines need the same corner and cap counts, or their vertices could not be compared one
    // by one.
    for (LineRenderer* line : {worldLine, localLine})
    {
        LineParameters& p = line->GetWritableParameters();
        p.numCornerVertices = 2;
        p.numCapVertices = 1;
    }
    // The local line's matrix must be up to date before PrepareGeometry builds vertices with it.
    GetRendererUpdateManager().UpdateAll(GetRendererScene());

    Matrix4x4f worldToCamera;
    worldToCamera.SetTRS(Vector3f(0.5f, -1, 2), Quaternionf(0.1f, 0.2f, 0, 0.9747f), Vector3f(1, 1, 1));
    BaseRenderer* lines[2] = {worldLine, localLine};
    CameraCullingParameters culling;
    LineRenderer::PrepareGeometry(lines, 2, culling, worldToCamera);
    // PrepareGeometry only schedules the geometry jobs. The chunk is finished before its vertices
    // are read below.
    m_Device.FinishPendingDynamicChunk();

    const LineDrawData& a = worldLine->GetCurrentDrawData();
    const LineDrawData& b = localLine->GetCurrentDrawData();
    ASSERT_TRUE(a.chunk.IsValid());
    EXPECT_EQ(a.chunk.id, b.chunk.id);
    // The terms add up to 6 + 4 + 4 + 8 = 22 vertices for each line.
    ASSERT_EQ(a.vertexCount, int32_t(2 * 3 + 2 * 2 + 4 + 8));
    EXPECT_EQ(b.vertexCount, a.vertexCount);
    // The second line starts right behind the first: its offset is larger by 22 vertices times the
    // stride.
    EXPECT_EQ(b.vertexByteOffset, a.vertexByteOffset + uint32_t(a.vertexCount) * kLineVertexStridePlain);
    const uint8_t* base = static_cast<const uint8_t*>(a.chunk.vertexData);
    ASSERT_NE(base, nullptr);
    for (int i = 0; i < a.vertexCount; ++i)
    {
        float pa[3], pb[3];
        // The first 12 bytes of a vertex are its three position floats. They are copied out
        // because the base pointer is a plain byte address.
        std::memcpy(pa, base + a.vertexByteOffset + size_t(i) * kLineVertexStridePlain, 12);
        std::memcpy(pb, base + b.vertexByteOffset + size_t(i) * kLineVertexStridePlain, 12);
        // The local points pass through a matrix and the world points do not, so rounding may
        // differ slightly and exact equality would be too strict.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pa[k], pb[k], 1e-4f) << "vertex " << i;
    }
}

TEST_F(LineRendererDrawTest, BatchesDrawTheirRangesTogetherUntilTheSheetChanges)
{
    Transform* transform = nullptr;
    LineRenderer* line = MakeLineInScene(transform);
    BaseRenderer* lines[1] = {line};
    CameraCullingParameters culling;
    RenderNodePageBuffer pages(kMemTempAlloc);
    RenderNode nodes[3];
    LineRenderer::PrepareGeometry(lines, 1, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    // All three nodes come from one line and so share one range of 4 vertices. The batch treats
    // them as separate draws all the same.
    for (uint32_t i = 0; i < 3; ++i)
    {
        RenderNodeRequest request{line, 0.0f, i, &pages, nodes};
        ASSERT_EQ(line->AddAsRenderNode(request), int32_t(i));
        EXPECT_EQ(static_cast<const LineDrawData*>(nodes[i].rendererData)->vertexCount, 4);
    }
    // Every round draws the one chunk of the frame again; the null device
    // must take each draw.
    LogCapture refusals;
    // Each entry names a node by its index and then a submesh.
    const RenderNodeDrawEntry entries[3] = {{0, 0}, {1, 0}, {2, 0}};
    const uint32_t channels = gVertexFormatPositionColorUV.GetChannelMask();
    m_Device.ClearLog();
    LineRenderer::DrawNodesBatched(m_Device, nodes, entries, 3, channels);
    // The second number in the log entry is the count of ranges: three nodes, but a single draw
    // call.
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk(13, 3)"), 1u);

    // Node 2 with properties of its own: drawn apart, with its sheet.
    ShaderPropertySheet sheet(kMemTempAlloc);
    nodes[2].propertySheet = &sheet;
    nodes[2].propertySheetHash = 77;
    m_Device.ClearLog();
    // Only nodes 0 and 1 are in this batch. Neither has a sheet, so they still share one draw.
    LineRenderer::DrawNodesBatched(m_Device, nodes, entries, 2, channels);
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk(13, 2)"), 1u);
    m_Device.ClearLog();
    // Starting from the second entry gives nodes 1 and 2, whose sheets differ. The batch splits
    // into two draws of one range each, and the sheet is applied once.
    LineRenderer::DrawNodesBatched(m_Device, nodes, entries + 1, 2, channels);
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk(13, 1)"), 2u);
    EXPECT_EQ(CountLog("SetShaderProperties"), 1u);
    // The sheet is a local object the node never owned, so it is detached before the nodes are
    // released.
    nodes[2].propertySheet = nullptr;

    m_Device.ClearLog();
    LineRenderer::DrawNode(m_Device, nodes[0], 0);
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk(13, 1)"), 1u);
    // Covers every draw since the capture began, so one refused by the null device in an earlier
    // round also fails here.
    EXPECT_EQ(refusals.Count(), 0u);
    for (RenderNode& node : nodes)
        ReleaseRenderNodeReferences(node);
}
} // namespace

namespace
{
TEST_F(LineRendererTest, DescriptionsInJSONReadOverTheDefaults)
{
    // Leaves out several settings and the second gradient key on purpose, to show what happens to
    // fields the text does not mention.
    const std::string text = R"({"m_Positions": [{"x": 0, "y": 1, "z": 0}, {"x": 0, "y": 4, "z": 0}],
        "m_UseWorldSpace": false,
        "m_Parameters": {"widthMultiplier": 0.3, "numCapVertices": 3,
            "widthCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0},
                                       {"time": 1, "value": 0.4, "inSlope": 0, "outSlope": 0}]},
            "colorGradient": {"serializedVersion": 2, "key0": {"r": 1, "g": 0.5, "b": 0.25, "a": 1}}}})";
    core::string error;
    JSONObjectReader* reader = JSONObjectReader::Create(text.c_str(), text.size(), error, 0);
    ASSERT_NE(reader, nullptr) << error.c_str();
    // The line has its defaults before the transfer, and fields missing from the text keep them.
    LineRenderer* line = MakeLine();
    line->Transfer(*reader);
    JSONObjectReader::Destroy(reader);
    const LineParameters& p = line->GetParameters();
    EXPECT_EQ(line->GetPositionCount(), 2u);
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_FLOAT_EQ(p.widthMultiplier, 0.3f);
    EXPECT_EQ(p.numCapVertices, 3);
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(p.widthCurve.GetKey(1).value, 0.4f);
    EXPECT_FLOAT_EQ(p.colorGradient.GetKey(0).g, 0.5f);
    EXPECT_EQ(p.colorGradient.GetNumColorKeys(), 2);
    // The text gives only key0, so the second colour key still has the default red of 1.
    EXPECT_FLOAT_EQ(p.colorGradient.GetKey(1).r, 1.0f);
}
} // namespace

namespace
{
// Keeps what InitializeClass registers, so that the test can call the binding directly without an
// animation system.
class LineRecordingAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& type, int32_t kind, IAnimationBinding* b) override
    {
        registeredType = &type;
        registeredKind = kind;
        binding = b;
    }
    const TypeRecord* registeredType = nullptr;
    int32_t registeredKind = 0;
    IAnimationBinding* binding = nullptr;
};

TEST_F(LineRendererTest, ClipsAnimateTheWidthMultiplierOnACopy)
{
    LineRecordingAnimation animation;
    // The class is already initialised at this point. It is cleaned up first so that
    // InitializeClass runs again and registers its binding with the recorder.
    LineRenderer::CleanupClass();
    SetIAnimation(&animation);
    LineRenderer::InitializeClass();
    SetIAnimation(nullptr);
    ASSERT_NE(animation.binding, nullptr);
    EXPECT_EQ(animation.registeredKind, 29);
    EXPECT_EQ(animation.registeredType, TypeOf<LineRenderer>());
    GenericBinding generic;
    // The width curve is a stored field of the same settings, but it is not a single float that a
    // clip could drive, so it must be refused.
    EXPECT_FALSE(animation.binding->GenerateBinding(core::string("m_Parameters.widthCurve"), false, generic));
    ASSERT_TRUE(animation.binding->GenerateBinding(core::string("m_Parameters.widthMultiplier"), false, generic));

    LineRenderer* line = MakeLine();
    const LineParameters* held = &line->GetParameters();
    // Stands for a geometry job that holds the parameters while a clip writes to them.
    const_cast<LineParameters*>(held)->AddRef();
    BoundCurve bound;
    bound.targetObject = line;
    EXPECT_NE(animation.binding->BindValue(*line, generic, bound), nullptr);
    // The write goes through the line and not through an address kept from binding, so the shared
    // record is replaced before it changes: the line reads 2.5 while the held record keeps 1.
    animation.binding->SetFloatValue(bound, 2.5f);
    EXPECT_EQ(animation.binding->GetFloatValue(bound), 2.5f);
    EXPECT_EQ(held->widthMultiplier, 1.0f);
    const_cast<LineParameters*>(held)->Release();
    // The recorder is a local object. Initialising the class again without it leaves no
    // registration behind that refers to it.
    LineRenderer::CleanupClass();
    LineRenderer::InitializeClass();
}
} // namespace

namespace
{
// A worker builds from the records it holds while the main thread goes on
// changing the line: it sees the points of the moment it took them.
TEST_F(LineRendererTest, AJobBuildsFromTheRecordsItHoldsWhileAScriptChangesTheLine)
{
    LineRenderer* line = MakeLine();
    // At the start of each round all points share one x: 0 in round 0, and then the value the
    // previous round wrote, which is the round number.
    line->SetPositionsCount(32);
    for (int32_t i = 0; i < 32; ++i)
        line->SetPosition(i, Vector3f(0, float(i), 0));
    for (int round = 0; round < 20; ++round)
    {
        LinePositions* positions = const_cast<LinePositions*>(&line->GetPositionsRecord());
        LineParameters* parameters = const_cast<LineParameters*>(&line->GetParameters());
        // Both references are taken before the thread starts. Taken inside the thread, they could
        // come after a setter had already written to the records in place.
        positions->AddRef();
        parameters->AddRef();
        const float expectedX = float(round);
        bool consistent = true;
        std::thread job([&] {
            // 32 points with no corner or cap vertices need 2 × 32 = 64 vertices.
            std::vector<LineTestVertexCopy> vertices(64);
            BuildLineStrip(vertices.data(), *parameters, Matrix4x4f::identity, Matrix4x4f::identity,
                              positions->positions.data(), 32, false);
            for (const LineTestVertexCopy& v : vertices)
                consistent = consistent && std::fabs(v.x - expectedX) <= 0.5f + 1e-4f;
            // Once the main thread has switched to its copy this may be the last reference, so the
            // record can be freed on the worker.
            positions->Release();
            parameters->Release();
        });
        for (int32_t i = 0; i < 32; ++i)
            line->SetPosition(i, Vector3f(float(round + 1), float(i), 0));
        line->SetEndWidth(0.5f + 0.01f * float(round));
        // The worker writes consistent and the main thread reads it only after the join, so the
        // flag needs no lock.
        job.join();
        EXPECT_TRUE(consistent) << "round " << round;
    }
}
} // namespace
