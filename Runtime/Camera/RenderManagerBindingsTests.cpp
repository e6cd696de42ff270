// The natives that read the render manager's camera lists, on cameras'
// wrappers with the scripting runtime.
#include "Runtime/Camera/RenderManager.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

namespace
{
using managedtesting::Raised;

// The caller states the signature and nothing verifies it. An unknown name fails the expectation
// but does not stop the test, and the result is then null.
template<class Fn>
Fn Native(const char* name)
{
    const void* fn = ScriptingResolveInternalCall(name);
    EXPECT_NE(fn, nullptr) << name;
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

class RenderManagerBindingsTest : public EngineScriptingTest
{
protected:
    // Sorting happens when a camera is added and not when its depth changes, so the camera is
    // taken out and added again once its depth is set.
    Camera* MakeCamera(float depth)
    {
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        Own(&gameObject);
        Camera* camera = gameObject.QueryComponent<Camera>();
        camera->SetDepth(depth);
        GetRenderManagerPtr()->RemoveCamera(camera);
        GetRenderManagerPtr()->AddCamera(camera);
        return camera;
    }
};

// Compares wrappers by identity, which works because asking again for the wrapper of the same
// object gives the same one.
TEST_F(RenderManagerBindingsTest, AllCamerasListsOnScreenThenOffScreenCameras)
{
    ASSERT_NE(GetRenderManagerPtr(), nullptr);
    // Created in the reverse of their depth order, so the expected order can only come from the
    // sorting.
    Camera* late = MakeCamera(2);
    Camera* early = MakeCamera(-3);
    Camera* offscreen = MakeCamera(0);
    // Any id that resolves counts as a target for the registration, so a game object stands in for
    // a texture. By depth 0 this camera would fall between -3 and 2; finding it at index 2 shows
    // that it moved to the off-screen list.
    offscreen->SetTargetTexture(late->GetGameObject().GetInstanceID());

    auto count = Native<int32_t (*)()>("DorodEngine.Camera::get_allCamerasCount");
    auto all = Native<ScriptingArrayPtr (*)()>("DorodEngine.Camera::get_allCameras");
    auto fill = Native<int32_t (*)(ScriptingArrayPtr)>("DorodEngine.Camera::GetAllCameras");
    ASSERT_EQ(count(), 3);
    ScriptingArrayPtr cameras = all();
    ASSERT_EQ(ScriptingArrayLength(cameras), 3u);
    EXPECT_EQ(ScriptingArrayGetRef(cameras, 0), GetOrCreateScriptingWrapper(early));
    EXPECT_EQ(ScriptingArrayGetRef(cameras, 1), GetOrCreateScriptingWrapper(late));
    EXPECT_EQ(ScriptingArrayGetRef(cameras, 2), GetOrCreateScriptingWrapper(offscreen));

    // A longer array keeps its later entries; a shorter one is refused.
    ScriptingArrayPtr four = ScriptingArrayNew(GetCoreScriptingClasses().object, sizeof(void*), 4);
    // Placed in slot 3, just past the three cameras, to show that filling stops at the count.
    ScriptingObjectPtr marker = GetOrCreateScriptingWrapper(&late->GetGameObject());
    ScriptingArraySetRef(four, 3, marker);
    EXPECT_EQ(fill(four), 3);
    EXPECT_EQ(ScriptingArrayGetRef(four, 0), GetOrCreateScriptingWrapper(early));
    EXPECT_EQ(ScriptingArrayGetRef(four, 3), marker);
    // One slot short of the three cameras, the nearest length that must be refused.
    ScriptingArrayPtr two = ScriptingArrayNew(GetCoreScriptingClasses().object, sizeof(void*), 2);
    EXPECT_EQ(Raised([&] { fill(two); }),
              "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.");
    EXPECT_EQ(Raised([&] { fill(nullptr); }), "System.NullReferenceException: (null)");
}
} // namespace
