// The GUI layer over elements of a test class: the queued registry, depth
// order and the culling mask when drawing (with sRGB writes off), an element
// destroyed while registered, and hit tests (viewport, layer 2, equal z).
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/GlobalShaderState.h"

#include <string>

namespace
{
std::vector<std::string> g_GUILayerDrawn;
bool g_GUILayerSRGBWhileDrawing = true;

// An element with a fixed screen rectangle that records its draws.
class RecordingGUIElement : public GUIElement
{
public:
    RecordingGUIElement(MemLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}
    void RenderGUIElement(const Rectf&, GlobalShaderState&) override
    {
        g_GUILayerDrawn.push_back(m_Label);
        if (GfxDevice* device = GetGfxDevice())
            g_GUILayerSRGBWhileDrawing = device->GetSRGBWrite();
    }
    Rectf GetScreenRect(const Rectf&) override { return m_Rect; }

    std::string m_Label;
    Rectf m_Rect{0, 0, 0, 0};
};

class GUILayerTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        SetGfxDevice(&m_Device);
        GUIElementRegistry::Destroy();
        GUIElementRegistry::Create();
        g_GUILayerDrawn.clear();
    }
    void TearDown() override
    {
        GUIElementRegistry::Destroy();
        GUIElementRegistry::Create();
        CameraTestBase::TearDown();
        SetGfxDevice(nullptr);
    }
    GUILayer& MakeLayer()
    {
        GameObject& gameObject = CreateGameObject("gui camera", "Transform", "Camera", "GUILayer", nullptr);
        m_GameObjects.push_back(&gameObject);
        return *gameObject.QueryComponent<GUILayer>();
    }
    RecordingGUIElement* MakeElement(const char* label, float z, uint32_t layer, const Rectf& rect)
    {
        GameObject& gameObject = CreateGameObject(label, "Transform", nullptr);
        m_GameObjects.push_back(&gameObject);
        gameObject.SetLayer(layer);
        gameObject.QueryTransform()->SetPosition(Vector3f(0, 0, z));
        auto* element = static_cast<RecordingGUIElement*>(
            ObjectFactoryHelper<RecordingGUIElement>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(element);
        element->m_Label = label;
        element->m_Rect = rect;
        // Added to an active game object, the element queues its own ID.
        gameObject.AddComponentInternal(element);
        return element;
    }
    void Render(GUILayer& layer, uint32_t mask)
    {
        GUILayer::RenderGUILayer(layer, mask, m_Context, Rectf(0, 0, 800, 600));
    }

    GfxDeviceNull m_Device;
    GlobalShaderState m_Context{kMemShader};
};
} // namespace

TEST_F(GUILayerTest, DrawsByDepthWithinTheMaskWithSRGBWritesOffAndRestored)
{
    GUILayer& layer = MakeLayer();
    MakeElement("far", 5, 0, Rectf());
    MakeElement("near", -1, 0, Rectf());
    MakeElement("hidden", 0, 3, Rectf());
    MakeElement("middle", 2, 4, Rectf());
    m_Device.SetSRGBWrite(true);
    g_GUILayerSRGBWhileDrawing = true;

    // Queued adds wait for the render; the render applies them.
    EXPECT_EQ(GUIElementRegistry::GetPendingCount(), 4u);
    Render(layer, (1u << 0) | (1u << 4));
    EXPECT_EQ(GUIElementRegistry::GetPendingCount(), 0u);
    EXPECT_EQ(g_GUILayerDrawn, (std::vector<std::string>{"near", "middle", "far"}));
    EXPECT_FALSE(g_GUILayerSRGBWhileDrawing);
    EXPECT_TRUE(m_Device.GetSRGBWrite());
}

TEST_F(GUILayerTest, AnElementDestroyedWhileRegisteredIsSkippedAndDropped)
{
    GUILayer& layer = MakeLayer();
    RecordingGUIElement* gone = MakeElement("gone", 0, 0, Rectf(0, 0, 800, 600));
    MakeElement("kept", 1, 0, Rectf());
    Render(layer, ~0u);
    const InstanceID goneID = gone->GetInstanceID();
    DestroyObjectHighLevel(gone);
    // An element that failed to queue its removal leaves a stale ID behind.
    GUIElementRegistry::QueueAdd(goneID);
    g_GUILayerDrawn.clear();
    Render(layer, ~0u);
    EXPECT_EQ(g_GUILayerDrawn, (std::vector<std::string>{"kept"}));
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    GUIElementRegistry::GetElements(ids);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), goneID), ids.end());
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(GUILayer::HitTest(layer, Vector3f(10, 10, 0)), nullptr);
}

TEST_F(GUILayerTest, HitTestsTheViewportTheLayersAndEqualDepths)
{
    GUILayer& layer = MakeLayer();
    RecordingGUIElement* low = MakeElement("low", 1, 0, Rectf(0, 0, 200, 200));
    RecordingGUIElement* a = MakeElement("a", 3, 0, Rectf(50, 50, 100, 100));
    RecordingGUIElement* b = MakeElement("b", 3, 0, Rectf(50, 50, 100, 100));
    // On equal z the first in ascending ID order wins.
    RecordingGUIElement* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    MakeElement("ignored", 9, 2, Rectf(0, 0, 800, 600));
    GUIElementRegistry::ApplyPendingChanges();

    EXPECT_EQ(GUILayer::HitTest(layer, Vector3f(100, 100, 7)), first);
    EXPECT_EQ(GUILayer::HitTest(layer, Vector3f(10, 10, 0)), low);
    // The rectangle's far edges are outside it.
    EXPECT_EQ(GUILayer::HitTest(layer, Vector3f(200, 10, 0)), nullptr);
    // Outside the viewport nothing is looked at, even the full-screen element.
    for (const Vector3f& outside : {Vector3f(-1, 10, 0), Vector3f(800, 10, 0), Vector3f(10, 600, 0)})
        EXPECT_EQ(GUILayer::HitTest(layer, outside), nullptr);
    // The camera's culling mask limits what is hit.
    layer.GetGameObject().QueryComponent<Camera>()->SetCullingMask(1u << 5);
    EXPECT_EQ(GUILayer::HitTest(layer, Vector3f(100, 100, 0)), nullptr);
}
