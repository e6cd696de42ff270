// The scene render's two image-filter steps on the recording device: a
// camera with filters renders through the stack's intermediate texture, its
// after-opaque chain runs in place and its final chain ends in the camera's
// own target; without filters the final step is the stack's resolve.
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <iterator>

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
