#include "Managed/UI/Testing/UITestFixture.h"

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/UI/CanvasManager.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace uitest
{
vo::ImageInfo* RegisterUITestClasses()
{
    return vo::RegisterAssemblyClasses(kUITestAssembly);
}

namespace
{
ScriptingAssemblyPtr RegisterUITestAssembly()
{
    return RegisterUITestClasses();
}
} // namespace

void UITest::SetUpTestSuite()
{
    // The assemblies below the UI that it meets as engine classes: the text
    // module (the vertex record of the canvas streams) and the UI module (the
    // managed canvases, groups and renderers); then what loading the UI
    // assembly does in the player (the manager here loads the engine's
    // assemblies and the tests' only).
    StartManagedFrameSuite(kUITestAssembly, &RegisterUITestAssembly,
                           {DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly},
                           [] { DorodEngine::UI::RegisterUIClasses(); });
}

void UITest::OnFrameRender()
{
    UI::GetCanvasManager().WillRenderCanvases();
}
} // namespace uitest
