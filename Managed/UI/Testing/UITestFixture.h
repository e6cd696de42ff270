// What the UI assembly's tests share: a suite that starts the scripting
// runtime with the engine's assemblies, the UI assembly and one assembly of
// the tests' own classes, makes UI objects in memory, and steps frames on a
// clock that moves only when a test says so.
//
//     class TweenTest : public uitest::UITest {};
//     TEST_F(TweenTest, Fades)
//     {
//         DorodEngine::GameObject_o* go = MakeObject("Button");
//         auto* image = Add<MyGraphic_o>(go);   // a script component of a UI class
//         Frame(0.05f);                          // time +0.05 s, one whole frame
//     }
//
// The tests' own managed classes name kUITestAssembly as their assembly and
// put their VO_DEFINE_TYPE line right after their definition; the suite
// registers that assembly before the manager awakes.
#pragma once

#include "Runtime/Mono/Testing/ManagedFrameTest.h"

namespace uitest
{
constexpr const char* kUITestAssembly = "DorodEngine.UI.Tests.dll";

// Frame() ends with the canvas module's will-render step before the
// end-of-frame pass (it calls the UI's managed "SendWillRenderCanvases" once
// that exists).
class UITest : public ManagedFrameTest
{
protected:
    // Once per suite: the runtime, every internal call, the script
    // component hooks, the UI assembly's registration (its classes and
    // former field keys); script exceptions are logged, not fatal.
    static void SetUpTestSuite();
    static void TearDownTestSuite() { StopEngineScripting(); }

    void OnFrameRender() override;
};

// The classes of kUITestAssembly, registered by the suite.
vo::ImageInfo* RegisterUITestClasses();
} // namespace uitest
