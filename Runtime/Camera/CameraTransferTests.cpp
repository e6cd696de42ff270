// The camera's stored form: the field list with its types and versions,
// hand-laid bytes read by the streamed and the tolerant reader and written
// back, the file-relative size, an old camera's renamed field, 16-layer
// culling mask and missing fields, the reference remapping, and bad stored
// values.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Little-endian bytes laid out by hand, aligned to 4 from the stream start.
class CameraStoredBytes
{
public:
    // Stores the low byte first whatever the host's order: 0x00F0FF0F becomes 0F FF F0 00. F32,
    // I64 and Reference follow the same order, so offsets into the finished bytes can be counted
    // by hand.
    CameraStoredBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    CameraStoredBytes& I64(int64_t v)
    {
        for (int i = 0; i < 8; ++i)
            m_Bytes.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    // Copies the bit pattern instead of converting the value, so a float such as 0.1f comes back
    // bit for bit and the tests can compare with exact equality.
    CameraStoredBytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    CameraStoredBytes& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    // Pads by the total size so far, not by the size of the last field. After a reference (12
    // bytes) and one U8 the size is 13, so three zeros bring it to 16. A size that is already a
    // multiple of 4 gets nothing.
    CameraStoredBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // A reference written outside a file: the ID, then a zero path.
    CameraStoredBytes& Reference(int32_t id) { return U32(uint32_t(id)).I64(0); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

class CameraTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    // Runs even when a fatal assertion ends a test early, so cameras made through
    // MakeDetachedCamera are destroyed in either case. Tests must not destroy them on their own.
    void TearDown() override
    {
        for (Camera* camera : m_Cameras)
            DestroySingleObject(camera);
    }

    // A registered camera on no game object.
    Camera* MakeDetachedCamera()
    {
        Camera* camera = static_cast<Camera*>(
            Object::Produce(TypeOf<Camera>(), TypeOf<Camera>(), 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded at once, because TearDown destroys just the cameras in this list.
        m_Cameras.push_back(camera);
        return camera;
    }

    // Reads the bytes as the layout that the tree describes, which need not be the camera's
    // current one. The tree and the bytes must agree with each other, since the bytes carry no
    // names or types.
    static void ReadTolerant(Camera& camera, const TypeTree& tree, const std::vector<uint8_t>& bytes)
    {
        // The cache reader works on this copy and the binary reader works on the cache reader, so
        // the three are declared in this order and destroyed in reverse.
        dynamic_array<uint8_t> data(kMemSerialization);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader source(data);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, data.size());
        reader.TransferRoot(camera);
        reader.End();
    }

    std::vector<Camera*> m_Cameras;
};

// The current layout with every field away from its default.
CameraStoredBytes CurrentCameraBytes()
{
    // The first 16 bytes are the reference, the enabled byte and its padding; the other 100 are
    // the camera's own fields. Tests patch single fields by offset, written as 16 plus the
    // position among those 100: near is at 36, the culling mask at 60, the rendering path at 64.
    // Adding or moving a field here shifts them.
    CameraStoredBytes b;
    b.Reference(0).U8(0).Align();       // m_GameObject, m_Enabled
    b.U32(2);                           // m_ClearFlags
    b.F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f);
    b.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);
    b.F32(0.5f).F32(250.0f).F32(45.0f); // near, far, field of view
    b.U8(1).Align();                    // orthographic
    b.F32(7.5f).F32(-3.0f);             // size, depth
    b.U32(0x00F0FF0Fu);                 // culling mask
    b.U32(1);                           // rendering path
    b.Reference(42);                    // target texture
    b.U32(1).U32(2);                    // display, eye
    // Four single bytes fill one aligned word, so Align adds no padding here. A fifth flag would
    // bring three padding bytes with it and change the total size.
    b.U8(0).U8(0).U8(1).U8(0).Align();  // HDR, MSAA, force into RT, occlusion
    b.F32(12.0f).F32(0.064f);
    return b;
}

// Must mirror the values in CurrentCameraBytes. Both readers are checked through it, so a
// difference between them shows up as a failure in one of the two calls.
void ExpectCurrentCameraFields(const Camera& camera)
{
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_EQ(camera.GetClearFlags(), 2u);
    EXPECT_EQ(camera.GetBackgroundColor().r, 0.25f);
    EXPECT_EQ(camera.GetBackgroundColor().a, 1.0f);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(camera.GetNear(), 0.5f);
    EXPECT_EQ(camera.GetFar(), 250.0f);
    EXPECT_EQ(camera.GetFov(), 45.0f);
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetOrthographicSize(), 7.5f);
    EXPECT_EQ(camera.GetDepth(), -3.0f);
    EXPECT_EQ(camera.GetCullingMask(), 0x00F0FF0Fu);
    EXPECT_EQ(camera.GetRenderingPath(), 1);
    EXPECT_EQ(camera.GetTargetTexture(), InstanceID(42));
    EXPECT_EQ(camera.GetTargetDisplay(), 1);
    EXPECT_EQ(camera.GetTargetEye(), 2);
    EXPECT_FALSE(camera.GetHDR());
    EXPECT_FALSE(camera.GetAllowMSAA());
    EXPECT_TRUE(camera.GetForceIntoRenderTexture());
    EXPECT_FALSE(camera.GetOcclusionCulling());
    EXPECT_EQ(camera.GetStereoConvergence(), 12.0f);
    EXPECT_EQ(camera.GetStereoSeparation(), 0.064f);
}

TEST_F(CameraTransferTest, StoredTreeListsTheFieldsWithTheirTypesAndVersions)
{
    Camera* camera = MakeDetachedCamera();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The same transfer code that reads and writes the camera runs here with a generator, so the
    // tree reflects the real order and names of the fields.
    camera->VirtualRedirectTransfer(generator);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "Camera");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    std::vector<std::pair<std::string, std::string>> fields;
    // Walks the root's direct children only; the parts of a colour, rectangle or reference are not
    // listed. The order of the list counts, since the streamed form has no names to find a field
    // by.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        fields.emplace_back(child.Name(), child.Type());
        // These nested checks run only if the field is met. A missing or renamed field is caught
        // by the comparison of the whole list at the end.
        if (std::strcmp(child.Name(), "m_CullingMask") == 0)
        {
            EXPECT_EQ(child.GetNode().m_Version, 2);
            // Fatal, because the lines after it read from the first child.
            ASSERT_FALSE(child.FirstChild().IsNull());
            EXPECT_STREQ(child.FirstChild().Name(), "m_Bits");
            EXPECT_STREQ(child.FirstChild().Type(), "unsigned int");
            EXPECT_EQ(child.FirstChild().GetNode().m_MetaFlag, 0x400001u);
        }
        if (std::strcmp(child.Name(), "m_TargetTexture") == 0)
        {
            // A stored reference is a 4-byte file ID followed by an 8-byte path ID, the same 12
            // bytes that CameraStoredBytes::Reference lays down.
            EXPECT_STREQ(child.FirstChild().Type(), "int");
            EXPECT_STREQ(child.FirstChild().NextSibling().Type(), "SInt64");
        }
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_GameObject", "PPtr<GameObject>"},
        {"m_Enabled", "UInt8"},
        {"m_ClearFlags", "unsigned int"},
        {"m_BackGroundColor", "ColorRGBA"},
        {"m_NormalizedViewPortRect", "Rectf"},
        {"near clip plane", "float"},
        {"far clip plane", "float"},
        {"field of view", "float"},
        {"orthographic", "bool"},
        {"orthographic size", "float"},
        {"m_Depth", "float"},
        {"m_CullingMask", "BitField"},
        {"m_RenderingPath", "int"},
        {"m_TargetTexture", "PPtr<RenderTexture>"},
        {"m_TargetDisplay", "int"},
        {"m_TargetEye", "int"},
        {"m_HDR", "bool"},
        {"m_AllowMSAA", "bool"},
        {"m_ForceIntoRT", "bool"},
        {"m_OcclusionCulling", "bool"},
        {"m_StereoConvergence", "float"},
        {"m_StereoSeparation", "float"},
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(CameraTransferTest, HandLaidBytesReadByBothReadersAndWriteBackTheSame)
{
    const std::vector<uint8_t> bytes = CurrentCameraBytes().Bytes();
    // Stops the test if the hand-laid layout has changed size, since each later comparison would
    // then fail for a reason that is harder to see.
    ASSERT_EQ(bytes.size(), 16u + 100u);

    Camera* streamed = MakeDetachedCamera();
    // The returned count shows that the whole input was consumed. Fields alone would not reveal a
    // reader that stopped before trailing bytes.
    EXPECT_EQ(ReadStreamed(*streamed, bytes), bytes.size());
    ExpectCurrentCameraFields(*streamed);
    EXPECT_EQ(WriteStreamed(*streamed), bytes);

    Camera* tolerant = MakeDetachedCamera();
    // The tree comes from the camera's own transfer, so the tolerant reader meets a layout equal
    // to the current one. The test with an old camera covers the case where they differ.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    tolerant->VirtualRedirectTransfer(generator);
    ReadTolerant(*tolerant, tree, bytes);
    ExpectCurrentCameraFields(*tolerant);
    EXPECT_EQ(WriteStreamed(*tolerant), bytes);

    // A read marks the projection for rebuilding from the new fields.
    streamed->ResetAspect();
    const Matrix4x4f& projection = streamed->GetProjectionMatrix();
    // In an orthographic projection the vertical scale is one over the half height, here 1 / 7.5,
    // whatever the aspect. A perspective matrix with the stored 45 degree field of view would give
    // about 2.41, so this also shows that the orthographic flag took effect.
    EXPECT_FLOAT_EQ(projection.Get(1, 1), 1.0f / 7.5f);

    // A file-relative write has the same size: the same padding.
    EXPECT_EQ(WriteStreamed(*streamed, kReadWriteFromSerializedFile).size(), 16u + 100u);
}

// An old camera's layout: the clear flags as a signed int, the orthographic
// flag under its former name, a culling mask of version 1 (16 layers), and
// none of the fields that came after the render texture except the HDR flag.
struct OldCameraCullingMask
{
    uint32_t m_Bits;
    // Gives the node the same type name as the current mask, so that the version alone tells the
    // two forms apart.
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Puts version 1 into the tree. The reader's widening of a 16-layer mask depends on it, as
        // the bits themselves look the same in both versions.
        transfer.SetVersion(1);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Stands in for the texture reference with plain integers, under the type name and the two field
// names that the current reference has.
struct OldCameraTexture
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

// Serves only to generate the old tree; the values read into the camera come from OldCameraBytes.
// The order of fields and the places of Align must therefore match in both, or the reader would
// take bytes from the wrong offsets.
struct OldCameraLayout
{
    PPtr<GameObject> gameObject;
    uint8_t enabled = 1;
    int32_t clearFlags = 0;
    ColorRGBAf background = ColorRGBAf(0, 0, 0, 0);
    Rectf viewport = Rectf(0, 0, 1, 1);
    float nearPlane = 0, farPlane = 0, fov = 0;
    bool ortho = false;
    float size = 0, depth = 0;
    OldCameraCullingMask mask = {0};
    int32_t path = 0;
    OldCameraTexture target;
    bool hdr = false;

    // Returns the type of the real Camera, because the tree made from this layout is later read
    // into one.
    const TypeRecord* GetType() const { return TypeOf<Camera>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clearFlags, "m_ClearFlags");
        transfer.Transfer(background, "m_BackGroundColor");
        transfer.Transfer(viewport, "m_NormalizedViewPortRect");
        transfer.Transfer(nearPlane, "near clip plane");
        transfer.Transfer(farPlane, "far clip plane");
        transfer.Transfer(fov, "field of view");
        // The former name of the field that is now "orthographic". The read must map one to the
        // other for the flag to arrive.
        transfer.Transfer(ortho, "is ortho graphic");
        transfer.Align();
        transfer.Transfer(size, "orthographic size");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(path, "m_RenderingPath");
        transfer.Transfer(target, "m_TargetTexture");
        // The last stored field. MSAA, the target eye and the stereo values are absent from the
        // tree, so the reader has no bytes for them.
        transfer.Transfer(hdr, "m_HDR");
        transfer.Align();
    }
};

// Lays down 100 bytes in the order of OldCameraLayout. Only the mask varies between cases; the HDR
// byte and its padding end the data.
std::vector<uint8_t> OldCameraBytes(uint32_t mask)
{
    CameraStoredBytes b;
    b.Reference(0).U8(1).Align();
    b.U32(3);
    b.F32(1).F32(0).F32(0).F32(1);
    b.F32(0).F32(0).F32(1).F32(1);
    b.F32(1.0f).F32(100.0f).F32(30.0f);
    b.U8(1).Align();
    b.F32(2.0f).F32(4.0f);
    b.U32(mask);
    b.U32(0);
    b.Reference(0);
    b.U8(0).Align();
    return b.Bytes();
}

TEST_F(CameraTransferTest, OldCameraReadsItsRenamedFlagItsSixteenLayerMaskAndKeepsMissingFields)
{
    TypeTree tree;
    {
        OldCameraLayout layout;
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(layout);
    }
    // The clear flags go through the reader's conversion.
    TypeTreeIterator clearFlags = tree.Root().FirstChild().NextSibling().NextSibling();
    // Reached by position as the third child, so the name is confirmed before its type is checked.
    ASSERT_STREQ(clearFlags.Name(), "m_ClearFlags");
    EXPECT_STREQ(clearFlags.Type(), "int");
    struct Case
    {
        uint32_t stored;
        uint32_t read;
    };
    // Bit 5 stood for every layer from 16 on.
    const Case cases[] = {{0x0021u, 0xFFFF0021u}, {0x0001u, 0x0001u}, {0xFFFFu, 0xFFFFFFFFu}};
    // 0x0021 has bits 0 and 5 set, so the upper 16 bits are filled and bit 5 itself stays:
    // 0xFFFF0021. 0x0001 lacks bit 5 and is unchanged. 0xFFFF contains bit 5 and becomes all ones.
    for (const Case& c : cases)
    {
        // A new camera for each case, so that a value left from the case before cannot pass for
        // one that was read or kept.
        Camera* camera = MakeDetachedCamera();
        ReadTolerant(*camera, tree, OldCameraBytes(c.stored));
        EXPECT_EQ(camera->GetCullingMask(), c.read) << std::hex << c.stored;
        EXPECT_TRUE(camera->GetOrthographic());
        EXPECT_EQ(camera->GetClearFlags(), 3u);
        EXPECT_EQ(camera->GetOrthographicSize(), 2.0f);
        EXPECT_EQ(camera->GetDepth(), 4.0f);
        EXPECT_EQ(camera->GetFar(), 100.0f);
        EXPECT_FALSE(camera->GetHDR());
        // Not stored: the current values stay.
        EXPECT_EQ(camera->GetStereoSeparation(), 0.022f);
        EXPECT_EQ(camera->GetStereoConvergence(), 10.0f);
        EXPECT_EQ(camera->GetTargetEye(), 3);
        EXPECT_TRUE(camera->GetAllowMSAA());
    }

    // The current form reads a version-2 mask as it stands.
    std::vector<uint8_t> current = CurrentCameraBytes().Bytes();
    const size_t maskOffset = 16 + 60;
    // Stores 0x00000020 with the low byte first. Bit 5 alone is the telling value: handled as a
    // version 1 mask it would turn into 0xFFFF0020, while version 2 must leave it as one ordinary
    // layer.
    current[maskOffset] = 0x20;
    current[maskOffset + 1] = current[maskOffset + 2] = current[maskOffset + 3] = 0;
    Camera* camera = MakeDetachedCamera();
    // Generated from the live camera, so the mask node carries version 2 this time.
    TypeTree currentTree;
    TypeTreeGenerator generator(0, currentTree);
    camera->VirtualRedirectTransfer(generator);
    ReadTolerant(*camera, currentTree, current);
    EXPECT_EQ(camera->GetCullingMask(), 0x20u);
}

// Remaps every ID to ID + 100.
class CameraTestRemap : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
    {
        // The none ID passes through unchanged, so an empty reference such as this detached
        // camera's game object does not turn into ID 100.
        return id == kInstanceIDNone ? id : InstanceID(int32_t(id) + 100);
    }
};

TEST_F(CameraTransferTest, RemapperVisitsTheTargetTexture)
{
    Camera* camera = MakeDetachedCamera();
    camera->SetTargetTexture(InstanceID(7));
    CameraTestRemap functor;
    PPtrRemapper remapper(functor, 0);
    // The remapper goes through the same transfer as reading and writing. A reference left out of
    // that transfer would keep its old ID, which the expected 107 (7 + 100) would expose.
    camera->VirtualRedirectTransfer(remapper);
    EXPECT_EQ(camera->GetTargetTexture(), InstanceID(107));
}

TEST_F(CameraTransferTest, BadStoredValuesAreClampedOrRefusedWithoutHarm)
{
    // Inverted and too small planes, an unknown rendering path: the checks
    // after loading repair them.
    std::vector<uint8_t> bytes = CurrentCameraBytes().Bytes();
    // Overwrites four bytes in place, so the size and all later offsets stay as they were. The
    // value is copied in host order, which matches the stored form on a little-endian host.
    auto putFloat = [&bytes](size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); };
    putFloat(16 + 36, 0.0001f); // near
    putFloat(16 + 40, -50.0f);  // far
    bytes[16 + 44 + 4] = 0;     // not orthographic
    const int32_t path = 99;
    std::memcpy(&bytes[16 + 64], &path, 4);
    Camera* camera = MakeDetachedCamera();
    ReadStreamed(*camera, bytes);
    // The fields hold the bad values after the read; the repair is left to these two calls, made
    // in the order in which loading uses them here.
    camera->CheckConsistency();
    camera->AwakeAfterLoad(0);
    EXPECT_EQ(camera->GetNear(), 0.01f);
    // The stored far plane of -50 lies behind the near plane. The repaired one must end up beyond
    // the near plane's new value of 0.01.
    EXPECT_FLOAT_EQ(camera->GetFar(), 0.02f);
    EXPECT_EQ(camera->GetRenderingPath(), 3);

    // Data cut short: the reader reports the corrupt stream and nothing is
    // read past the end.
    const std::vector<uint8_t> whole = CurrentCameraBytes().Bytes();
    // The cuts fall inside a field each time: 3 bytes end within the first reference's ID, 50
    // within the last float of the viewport, and one byte less than the whole within the last
    // float of all.
    for (size_t cut : {size_t(3), size_t(50), whole.size() - 1})
    {
        std::vector<uint8_t> shortData(whole.begin(), whole.begin() + cut);
        Camera* truncated = MakeDetachedCamera();
        // Created anew for each cut and before the read, so every shortened stream has to report
        // its own error.
        LogCapture log;
        ReadStreamed(*truncated, shortData);
        EXPECT_TRUE(log.Contains(LogType_Error, "corrupted")) << cut;
    }
}
} // namespace
