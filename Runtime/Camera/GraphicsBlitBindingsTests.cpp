// The Graphics blit natives with the scripting runtime: a null material and
// a null tap array are refused with managed argument errors before any blit.
#include "Runtime/Graphics/GraphicsBlitBindings.h"

#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <gtest/gtest.h>

namespace
{
using managedtesting::Raised;

// The lookup returns an untyped pointer, so nothing checks these parameter lists against the
// natives; a mismatch would show only as a bad call.
typedef void (*BlitMaterialNative)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr, int32_t, ScriptingBool,
                                   const Vector2f*, const Vector2f*);
typedef void (*BlitMultiTapNative)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr, ScriptingArrayPtr);

template <class Fn> Fn BlitNative(const char* name)
{
    const void* fn = ScriptingResolveInternalCall(name);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function that
    // returns a value; the caller does the stopping.
    EXPECT_NE(fn, nullptr) << name;
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

class GraphicsBlitBindingsTest : public EngineScriptingTest
{
};
} // namespace

TEST_F(GraphicsBlitBindingsTest, ANullMaterialOrTapArrayRaisesAnArgumentError)
{
    ASSERT_NE(s_Manager, nullptr);
    // Registration has to come before the lookups by name below.
    RegisterInternalCalls_GraphicsBlit();
    BlitMaterialNative blitMaterial =
        BlitNative<BlitMaterialNative>("DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial");
    BlitMultiTapNative multiTap = BlitNative<BlitMultiTapNative>("DorodEngine.Graphics::Internal_BlitMultiTap");
    // Ends the test before a null function pointer could be called.
    ASSERT_TRUE(blitMaterial != nullptr && multiTap != nullptr);
    const Vector2f scale(1.0f, 1.0f);
    const Vector2f offset(0.0f, 0.0f);
    EXPECT_EQ(Raised([&] { blitMaterial(nullptr, nullptr, nullptr, -1, BoolToScriptingBool(true), &scale, &offset); }),
              "System.ArgumentException: material is null");
    // With both the material and the array null, the material is the one reported, so the offsets
    // check needs a real material to be reached.
    EXPECT_EQ(Raised([&] { multiTap(nullptr, nullptr, nullptr, nullptr); }),
              "System.ArgumentException: material is null");

    std::vector<Object*> objects;
    Material* material = Material::CreateMaterial(MakeBlitTestShader(objects, "Test/Blit", 1), 0);
    ASSERT_NE(material, nullptr);
    objects.push_back(material);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(material);
    ASSERT_NE(wrapper, nullptr);
    // The destinations are still null here, yet the error names offsets: the array is refused
    // before they matter.
    EXPECT_EQ(Raised([&] { multiTap(nullptr, nullptr, wrapper, nullptr); }),
              "System.ArgumentException: offsets is null");
    // The material was appended last, so walking backwards destroys it before the objects
    // collected for its shader.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroySingleObject(*it);
}
