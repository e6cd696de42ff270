// The image effects' tests: the engine's assemblies with the effects'
// assembly, a camera object to put effects on, and the recording stand-in
// for the rendering natives installed around every test.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Managed/ImageEffects/Testing/EffectRecorder.h"
#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include <string>
#include <vector>

namespace effecttest
{
class EffectTest : public ManagedFrameTest
{
protected:
    static void SetUpTestSuite()
    {
        StartManagedFrameSuite(ImageEffects::kImageEffectsAssembly, &ImageEffects::RegisterImageEffectsClasses);
    }
    static void TearDownTestSuite() { StopEngineScripting(); }
    void SetUp() override
    {
        ManagedFrameTest::SetUp();
        m_Recorder.Install();
        m_CameraObject = MakeObject("Effect Camera");
        m_Camera = Add<DorodEngine::Camera_o>(m_CameraObject);
    }
    void TearDown() override
    {
        ManagedFrameTest::TearDown();
        m_Recorder.Uninstall();
    }
    // An effect of class T on the camera's object.
    template <class T> T* AddEffect() { return Add<T>(m_CameraObject); }

    EffectRecorder m_Recorder;
    DorodEngine::GameObject_o* m_CameraObject = nullptr;
    DorodEngine::Camera_o* m_Camera = nullptr;
};

// The lines of calls from the first that starts with from (all when empty).
inline std::vector<std::string> From(const std::vector<std::string>& calls, const std::string& from)
{
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(from, 0) == 0)
            return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end());
    return {};
}
} // namespace effecttest
