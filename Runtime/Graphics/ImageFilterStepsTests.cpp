// The scene render's two image-filter steps on the recording device: a
// camera with filters renders through the stack's intermediate texture, its
// after-opaque chain runs in place and its final chain ends in the camera's
// own target; without filters the final step is the stack's resolve.
#include "Runtime/Graphics/ImageFilters.h"

#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct FilterStepCall
{
    int id;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<FilterStepCall> g_FilterStepCalls;
int g_FilterStepIds[2] = {0, 1};
int g_FilterStepPasses = 0;

void RecordFilterStep(void* component, RenderTexture* source, RenderTexture* destination)
{
    g_FilterStepCalls.push_back({*static_cast<int*>(component), source, destination});
}

int CountFilterStepPass(Material&, int, ShaderPassContext&)
{
    ++g_FilterStepPasses;
    return 0x11;
}

class ImageFilterStepsTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_Graphics = std::make_unique<BlitTestGraphics>(&CountFilterStepPass);
        RegisterBlitTestShaders(m_Graphics->objects,
                                {{MakeBlitTestShader(m_Graphics->objects, "Hidden/BlitCopy", 1), "Hidden/BlitCopy"}});
        g_FilterStepCalls.clear();
        g_FilterStepPasses = 0;
    }
    void TearDown() override
    {
        CameraTestBase::TearDown();
        m_Graphics.reset();
    }

    std::unique_ptr<BlitTestGraphics> m_Graphics;
};
} // namespace

TEST_F(ImageFilterStepsTest, AfterOpaqueRunsInPlaceAndTheFinalChainEndsInTheCamerasTarget)
{
    ASSERT_NE(GetRenderLoopServices().runImageFilters, nullptr);
    Camera* camera = MakeCamera();
    ImageFilters& filters = camera->GetRenderLoop().GetImageFilters();
    filters.AddImageFilter({&g_FilterStepIds[0], &RecordFilterStep, 0, 0, 1});
    filters.AddImageFilter({&g_FilterStepIds[1], &RecordFilterStep, 1, 0, 0});

    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);

    ASSERT_EQ(g_FilterStepCalls.size(), 2u);
    // After the opaque objects: from the intermediate texture into a
    // temporary, which is copied back.
    RenderTexture* intermediate = g_FilterStepCalls[0].source;
    ASSERT_NE(intermediate, nullptr);
    EXPECT_EQ(g_FilterStepCalls[0].id, 0);
    ASSERT_NE(g_FilterStepCalls[0].destination, nullptr);
    EXPECT_NE(g_FilterStepCalls[0].destination, intermediate);
    EXPECT_STREQ(g_FilterStepCalls[0].destination->GetName(), "ImageEffects Temp");
    // The final chain: from the intermediate into the camera's own target,
    // the back buffer.
    EXPECT_EQ(g_FilterStepCalls[1].id, 1);
    EXPECT_EQ(g_FilterStepCalls[1].source, intermediate);
    EXPECT_EQ(g_FilterStepCalls[1].destination, nullptr);
    // One copy: the after-opaque temporary back into the intermediate.
    EXPECT_EQ(g_FilterStepPasses, 1);
    EXPECT_EQ(m_Graphics->pool.GetTakenCount(), 0u);
}

TEST_F(ImageFilterStepsTest, WithoutFiltersAForcedIntermediateIsResolvedOnce)
{
    Camera* camera = MakeCamera();
    camera->SetForceIntoRenderTexture(true);
    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
    EXPECT_TRUE(g_FilterStepCalls.empty());
    // The final step copies the intermediate into the back buffer; the
    // stack's own resolve does not copy it again.
    EXPECT_EQ(g_FilterStepPasses, 1);
    EXPECT_EQ(m_Graphics->pool.GetTakenCount(), 0u);
}

// A null source grabs the bound target over the current camera's rounded
// pixel rectangle: (0.25, 0.5, 0.5, 0.5) of the 800 x 600 screen.
TEST_F(ImageFilterStepsTest, ANullSourceGrabsOverTheCurrentCamerasPixelRectangle)
{
    RenderManager* manager = GetRenderManagerPtr();
    ASSERT_NE(manager, nullptr);
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    RenderTexture* destination = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    destination->SetWidth(800);
    destination->SetHeight(600);
    m_Graphics->objects.push_back(destination);
    manager->SetCurrentCamera(camera, nullptr);
    m_Graphics->device.ClearLog();
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    ImageFilters::Blit(GetDefaultPassContext(), nullptr, destination, 0, scale, offset, false);
    manager->SetCurrentCamera(nullptr, nullptr);
    std::vector<std::string> grabs;
    for (const std::string& line : m_Graphics->device.GetLog())
        if (line.rfind("GrabIntoRenderTexture", 0) == 0)
            grabs.push_back(line);
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_NE(grabs[0].find(", 200, 300, 400, 300"), std::string::npos) << grabs[0];
    EXPECT_EQ(g_FilterStepPasses, 0);
}
