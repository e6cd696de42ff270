// Meshes, textures, render textures and sprites made and edited from
// scripts: the one creation path, the readability guard of the pixel natives,
// the render-texture natives against the engine's state, sprite creation and
// its render-data queries, and the edge cases of the natives.
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Texture3D.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/RenderTargetBinding.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteRendering.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// Exercises the graphics natives that scripts call by going through the managed wrappers and
// comparing the result with the engine object behind each one. The fixture installs a recording
// device and widened caps. A test then allocates a wrapper, runs a constructor or native on it,
// and asks the fixture for the engine object, which also puts that object in the fixture's care.
// Natives without a C++ wrapper method are looked up by signature string and called through a
// function pointer. Refusals are checked by their exact or leading exception text, and uploads by
// counting lines of the recording device's log.
const char* const kScriptMadeNotReadable =
    "DorodEngine.DorodException: Texture 'locked' is not readable, the texture memory can not be accessed from "
    "scripts. You can make the texture readable in the Texture Import Settings.";

// Looks a native up by its full managed signature and casts it to the caller's function pointer
// type. Nothing compares F with the signature in the string, so a wrong parameter list compiles
// and calls with undefined behaviour. An unknown name only records a failure and returns null,
// which the caller would then call.
template <class F> F ScriptMadeNative(const char* name)
{
    // The lookup result is const, and reinterpret_cast cannot remove const, hence the const_cast
    // inside it.
    F f = reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

Color_v ScriptMadeColor(float r, float g, float b, float a)
{
    Color_v c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// A pool that hands out one texture per request, made from the descriptor
// it was given, and remembers what it was given and what came back.
class ScriptMadeRecordingPool : public RenderBufferManager
{
public:
    // Notes a copy of the descriptor, then builds a real texture from it. Width and height are the
    // only fields carried into the texture; the rest can be checked through the noted copy alone.
    RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor) override
    {
        requested.push_back(descriptor);
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Reset comes before the sizes so that default values cannot replace them, and the awake
        // comes last so that it sees the final sizes.
        texture->Reset();
        texture->SetWidth(descriptor.width);
        texture->SetHeight(descriptor.height);
        texture->AwakeAfterLoad(4);
        handedOut.push_back(texture->GetInstanceID());
        return texture;
    }
    // Notes the pointer and destroys nothing, so a texture stays usable after its release. The
    // active-target checks depend on that.
    void ReleaseTempBuffer(RenderTexture* texture) override { released.push_back(texture); }

    std::vector<RenderTextureDescriptor> requested;
    std::vector<InstanceID> handedOut;
    std::vector<RenderTexture*> released;
};

// Shared setup for the tests: swaps the global graphics device and caps for the length of one
// test, and offers helpers that go from a managed wrapper to its engine object. Engine objects
// reached through Engine are registered once with the base class by Own.
class ScriptMadeGraphicsObjects : public EngineScriptingTest
{
protected:
    ScriptMadeGraphicsObjects() : recording(null)
    {
        SetGfxDevice(&recording);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The caps are one global structure, so they are copied before the first change and the
        // destructor can put the whole of it back.
        savedCaps = caps;
        // Volume textures, all render texture formats and sizes up to 4096 are declared supported,
        // so creation in these tests is not turned down for lack of device support.
        caps.has3DTexture = true;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        caps.maxRenderTextureSize = 4096;
    }
    // This body runs before the members are destroyed, so the global device pointer stops
    // referring to the recording device while that device still exists.
    ~ScriptMadeGraphicsObjects() override
    {
        GetGraphicsCaps() = savedCaps;
        SetGfxDevice(nullptr);
    }
    // A fatal failure here makes the test framework skip the test body, which could not run any
    // managed code without the manager.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    // Allocates the managed object without running a constructor. There is no engine object behind
    // it until the test calls a constructor thunk or a creation native.
    template <class T> T* NewManaged() { return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class())); }
    // Follows the wrapper's cached pointer to the engine object and casts it, giving null when
    // there is none. The first time an object is seen it is passed to Own; the search by instance
    // ID keeps repeated calls on one wrapper from registering it twice.
    template <class T> T* Engine(vo::Vo2ZozObject* wrapper)
    {
        T* object = ObjectCast<T>(GetCachedPtrFromScriptingWrapper(wrapper));
        if (object != nullptr && std::find(m_Owned.begin(), m_Owned.end(), object->GetInstanceID()) == m_Owned.end())
            Own(object);
        return object;
    }
    // Runs the four-argument managed constructor with RGBA32, which takes four bytes a pixel. The
    // Engine call inside the expectation has a second job: it hands the new texture to the
    // fixture.
    Texture2D_o* NewTexture(int width, int height, bool mipmap = false)
    {
        auto* managed = NewManaged<Texture2D_o>();
        // The constructor is overloaded, so the cast names the exact signature; without it the
        // member pointer used as template argument would be ambiguous.
        vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
            &Texture2D_o::Constructor)>::Call(managed, width, height, kTexFormatRGBA32, mipmap);
        EXPECT_NE(Engine<Texture2D>(managed), nullptr);
        return managed;
    }
    // Counts the log lines that begin with UploadTexture; searching backwards from position 0 can
    // match at the start only. The count covers the whole log, so a test clears the log first if
    // creation uploads must not be included.
    size_t UploadsLogged() const
    {
        const std::vector<std::string>& log = recording.GetLog();
        return size_t(std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("UploadTexture", 0) == 0;
        }));
    }

    // Declared before the recording device because members are built in declaration order and the
    // recording device is constructed on top of this one. Destruction runs the other way round, so
    // the wrapped device also outlives its wrapper.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    GraphicsCaps savedCaps;
};

// Every class that scripts construct goes through the same steps: a new
// registered ID, the base-object label, the reset values, the wrapper and
// the object leading to each other, and the script-made awake.
TEST_F(ScriptMadeGraphicsObjects, EveryScriptMadeClassIsRegisteredResetBoundAndWoken)
{
    // Source for the sprite row. It is made ahead of the loop so that its own registration does
    // not enter the count taken around that row.
    auto* texture = NewTexture(64, 64);
    // One class per row: how to make it and what to check on it alone. The name is used both as
    // the failure trace and as the expected engine class name.
    struct Row
    {
        const char* name;
        std::function<vo::Vo2ZozObject*()> make;
        std::function<void(Object&)> madeAsAsked;
    };
    const Row rows[] = {
        {"Mesh",
         [&] {
             auto* managed = NewManaged<Mesh_o>();
             // The creation native is called directly here, without the managed constructor around
             // it.
             ScriptMadeNative<void (*)(vo::Vo2ZozObject*)>("DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)")(
                 managed);
             return managed;
         },
         [](Object& object) {
             const Mesh& mesh = static_cast<Mesh&>(object);
             EXPECT_EQ(mesh.GetVertexCount(), 0u);
             EXPECT_TRUE(mesh.IsReadable());
         }},
        {"Texture2D",
         [&] {
             auto* managed = NewManaged<Texture2D_o>();
             // The last two arguments are no mipmaps and linear, and the second of them is what
             // the stored colour space of 0 below answers to.
             vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool, bool)>(
                 &Texture2D_o::Constructor)>::Call(managed, 8, 4, kTexFormatRGBA32, false, true);
             return managed;
         },
         [](Object& object) {
             const Texture2D& made = static_cast<Texture2D&>(object);
             EXPECT_EQ(made.GetStoredColorSpace(), 0); // linear, as asked
             EXPECT_TRUE(made.IsUploaded());           // the script-made awake uploads
         }},
        {"Texture3D",
         [&] {
             auto* managed = NewManaged<Texture3D_o>();
             vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(managed, 4, 2, 2, kTexFormatRGBA32, false);
             return managed;
         },
         [](Object& object) { EXPECT_TRUE(static_cast<Texture3D&>(object).IsUploaded()); }},
        {"RenderTexture",
         [&] {
             auto* managed = NewManaged<RenderTexture_o>();
             RenderTexture_o::Internal_CreateRenderTexture(managed);
             return managed;
         },
         [](Object& object) {
             const RenderTexture& made = static_cast<RenderTexture&>(object);
             // Being registered and awake is not the same as having surfaces: the object carries
             // the created-by-script flag while its surfaces wait for an explicit Create.
             EXPECT_NE(made.GetCreationFlags() & kRTFlagCreatedByScript, 0u);
             EXPECT_FALSE(made.IsCreated());
         }},
        {"Sprite",
         [&] { return Sprite_o::Create(texture, MakeRect(0, 0, 16, 16), MakeVector2(0.5f, 0.5f)); },
         [](Object& object) {
             const Sprite& made = static_cast<Sprite&>(object);
             EXPECT_NE(made.GetSpriteID(), 0u); // allocated by the awake
             // The three-argument Create takes no pixels per unit, so this is the default it fills
             // in.
             EXPECT_EQ(made.GetPixelsToUnits(), 100.0f);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Taken right before the row is made, so the difference has to be exactly one: a helper
        // object left behind would show up as well as a missing registration.
        const size_t before = GetRegisteredObjectCount();
        vo::Vo2ZozObject* wrapper = row.make();
        ASSERT_NE(wrapper, nullptr);
        Object* object = Engine<Object>(wrapper);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(GetRegisteredObjectCount(), before + 1);
        EXPECT_NE(object->GetInstanceID(), kInstanceIDNone);
        EXPECT_EQ(FindObjectInRegistry(object->GetInstanceID()), object);
        EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
        // Asking for a wrapper must give back the one the script already holds. A second wrapper
        // for the same object would break reference equality in scripts.
        EXPECT_EQ(GetOrCreateScriptingWrapper(object), wrapper);
        EXPECT_STREQ(object->GetType()->className, row.name);
        row.madeAsAsked(*object);
    }
}

// Covers a negative width, a zero width and format 0, for flat and volume textures. The managed
// object exists in each case before the refusal; what must not remain is an engine object in the
// registry.
TEST_F(ScriptMadeGraphicsObjects, RefusedTexturesRaiseAndLeaveNothingRegistered)
{
    LogCapture log;
    const std::string failed = "DorodEngine.DorodException: Failed to create texture because of invalid parameters.";
    const std::function<void()> refused[] = {
        [&] {
            vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
                &Texture2D_o::Constructor)>::Call(NewManaged<Texture2D_o>(), -4, 4, kTexFormatRGBA32, false);
        },
        [&] {
            vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
                &Texture2D_o::Constructor)>::Call(NewManaged<Texture2D_o>(), 4, 4, 0, false);
        },
        [&] {
            vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(NewManaged<Texture3D_o>(), 0, 2, 2, kTexFormatRGBA32,
                                                                  false);
        },
        [&] { vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(NewManaged<Texture3D_o>(), 2, 2, 2, 0, false); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
    {
        SCOPED_TRACE(i);
        // Measured anew for each row, so a leak in one case is reported there and does not make
        // the following rows fail.
        const size_t before = GetRegisteredObjectCount();
        EXPECT_EQ(managedtesting::Raised(refused[i]), failed);
        EXPECT_EQ(GetRegisteredObjectCount(), before);
    }
}

// Every pixel native refuses a texture that keeps no pixels for scripts
// before touching it: the bytes and the uploads stay as they were.
TEST_F(ScriptMadeGraphicsObjects, PixelNativesRefuseUnreadableTexturesUntouched)
{
    auto* managed2D = NewTexture(4, 4);
    Texture2D* texture2D = Engine<Texture2D>(managed2D);
    // Both textures get the name that appears in the expected message, so one constant serves for
    // all the natives.
    texture2D->SetName("locked");
    auto* managed3D = NewManaged<Texture3D_o>();
    vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(managed3D, 2, 2, 2, kTexFormatRGBA32, false);
    Texture3D* texture3D = Engine<Texture3D>(managed3D);
    ASSERT_NE(texture3D, nullptr);
    texture3D->SetName("locked");
    // Only the flag changes. The pixel memory is still present, as the assertion below confirms,
    // which is what lets the test compare the bytes before and after.
    texture2D->SetIsReadable(false);
    texture3D->SetIsReadable(false);

    ASSERT_NE(texture2D->GetImageData(), nullptr);
    const uint8_t* pixels2D = texture2D->GetImageData()->GetImageData();
    // Copies, not pointers, since the comparison needs the values from before the calls: 4 x 4
    // pixels of 4 bytes make 64, and 2 x 2 x 2 make 32.
    const std::vector<uint8_t> bytes2D(pixels2D, pixels2D + 4 * 4 * 4);
    const std::vector<uint8_t> bytes3D(texture3D->GetPixelData(), texture3D->GetPixelData() + 2 * 2 * 2 * 4);
    // Creating the two textures uploaded them, and those lines would otherwise be counted at the
    // end.
    recording.ClearLog();

    // Sixteen colours match the 4 x 4 block and eight match the 2 x 2 x 2 volume, so the arguments
    // are valid and readability is the only ground for refusal.
    auto* colors = vo::Array<Color_v>::New(16);
    std::fill(colors->Data(), colors->Data() + 16, ScriptMadeColor(1, 0, 0, 1));
    auto* colors3D = vo::Array<Color_v>::New(8);
    const std::pair<const char*, std::function<void()>> natives[] = {
        {"SetPixel", [&] { managed2D->SetPixel(1, 1, ScriptMadeColor(1, 1, 1, 1)); }},
        {"GetPixelBilinear", [&] { managed2D->GetPixelBilinear(0.5f, 0.5f); }},
        {"SetPixels", [&] { managed2D->SetPixels(0, 0, 4, 4, colors, 0); }},
        {"GetPixels", [&] { managed2D->GetPixels(0, 0, 4, 4, 0); }},
        {"Apply", [&] { managed2D->Apply(true, false); }},
        {"ReadPixels", [&] { managed2D->ReadPixels(MakeRect(0, 0, 4, 4), 0, 0); }},
        {"Texture3D.SetPixels", [&] { managed3D->SetPixels(colors3D); }},
        {"Texture3D.Apply", [&] { managed3D->Apply(true, true); }},
    };
    // The whole message is compared, so a native that failed for some other reason would not pass
    // as a refusal.
    for (const auto& native : natives)
    {
        SCOPED_TRACE(native.first);
        EXPECT_EQ(managedtesting::Raised(native.second), kScriptMadeNotReadable);
    }
    ASSERT_NE(texture2D->GetImageData(), nullptr);
    // The pointer is fetched again because a native that wrongly went ahead could have replaced
    // the image memory, leaving the earlier pointer stale.
    pixels2D = texture2D->GetImageData()->GetImageData();
    EXPECT_TRUE(std::equal(bytes2D.begin(), bytes2D.end(), pixels2D));
    ASSERT_NE(texture3D->GetPixelData(), nullptr);
    EXPECT_TRUE(std::equal(bytes3D.begin(), bytes3D.end(), texture3D->GetPixelData()));
    EXPECT_EQ(UploadsLogged(), 0u);
}

// Applies a volume texture with the request to make it unreadable and infers the order from the
// outcome. If the upload ran first it would still see a readable texture and keep the pixels, so
// one upload together with missing pixel data shows that the flag was dropped beforehand.
TEST_F(ScriptMadeGraphicsObjects, VolumeApplyDropsReadabilityBeforeItUploads)
{
    auto* managed = NewManaged<Texture3D_o>();
    vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(managed, 2, 2, 2, kTexFormatRGBA32, false);
    Texture3D* texture = Engine<Texture3D>(managed);
    ASSERT_NE(texture, nullptr);
    recording.ClearLog();
    managed->Apply(false, true);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_EQ(UploadsLogged(), 1u);
    // The upload of a texture no longer readable let its pixels go.
    EXPECT_EQ(texture->GetPixelData(), nullptr);
}

// The edge cases of the natives, each with the answer worked out by hand.
TEST_F(ScriptMadeGraphicsObjects, EdgeCasesOfTheNatives)
{
    // Width and height differ, so a check that mixed up the two axes would give different answers
    // below.
    auto* texture = NewTexture(64, 32);
    // A sprite rectangle ending exactly at the width fits; one pixel more
    // does not.
    EXPECT_NE(Sprite_o::Create(texture, MakeRect(0, 0, 64, 32), MakeVector2(0.5f, 0.5f)), nullptr);
    // 0 + 65 is above the width of 64 while the height still fits exactly. The message prints the
    // rectangle as floats with six decimals and the texture size as integers.
    EXPECT_EQ(managedtesting::Raised([&] { Sprite_o::Create(texture, MakeRect(0, 0, 65, 32), MakeVector2(0, 0)); }),
              "System.ArgumentException: Could not create sprite (0.000000, 0.000000, 65.000000, 32.000000) from a "
              "64x32 texture.");
    EXPECT_EQ(managedtesting::Raised([&] {
                  Sprite_o::Create(texture, MakeRect(0, 0, 8, 8), MakeVector2(0, 0), 0.0f, 0, 0,
                                   MakeVector4(0, 0, 0, 0));
              }),
              "System.ArgumentException: PixelToUnits must be set to a positive non-zero value.");
    // The extent is checked before pixels per unit, and a negative origin
    // is not refused.
    EXPECT_EQ(managedtesting::Raised([&] {
                  // Both arguments are wrong here: 60 + 8 = 68 is beyond 64, and pixels per unit
                  // is zero. Which message comes back reveals which check runs first.
                  Sprite_o::Create(texture, MakeRect(60, 0, 8, 8), MakeVector2(0, 0), 0.0f, 0, 0,
                                   MakeVector4(0, 0, 0, 0));
              }).rfind("System.ArgumentException: Could not create sprite", 0),
              0u);
    // The far edges are at -4 + 8 = 4, inside the texture, and that is what the extent check looks
    // at.
    EXPECT_NE(Sprite_o::Create(texture, MakeRect(-4, -4, 8, 8), MakeVector2(0, 0)), nullptr);
    // A null texture answers null without raising.
    EXPECT_EQ(managedtesting::Raised(
                  [&] { EXPECT_EQ(Sprite_o::Create(nullptr, MakeRect(0, 0, 1, 1), MakeVector2(0, 0)), nullptr); }),
              "");

    // Depth bits choose the depth format.
    auto* rt = NewManaged<RenderTexture_o>();
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t)>(
        &RenderTexture_o::Constructor)>::Call(rt, 16, 16, 0);
    RenderTexture* engineRT = Engine<RenderTexture>(rt);
    ASSERT_NE(engineRT, nullptr);
    // The bits are sorted by range, not matched exactly: zero or less gives 0, 1 to 16 gives 1,
    // and above 16 gives 2. The pairs 16 and 17, and 0 and 1, sit on either side of the two
    // boundaries.
    const std::pair<int, int> depths[] = {{24, 2}, {16, 1}, {-5, 0}, {0, 0}, {1, 1}, {17, 2}};
    for (const auto& depth : depths)
    {
        rt->set_depth(depth.first);
        EXPECT_EQ(engineRT->GetDepthFormat(), depth.second) << depth.first;
    }

    // 65536 x 65536 colours do not fit 32 bits: null, no exception.
    EXPECT_EQ(managedtesting::Raised([&] {
                  // The count is 2 to the power 32, which would wrap to 0 in 32-bit arithmetic and
                  // look like an empty request, so the size has to be tested before an array is
                  // allocated.
                  EXPECT_EQ(texture->GetPixels(0, 0, 65536, 65536, 0), nullptr);
              }),
              "");

    // An unpacked sprite has no packing mode or rotation.
    Sprite_o* sprite = Sprite_o::Create(texture, MakeRect(0, 0, 16, 16), MakeVector2(0.5f, 0.5f));
    EXPECT_FALSE(sprite->get_packed());
    // Both getters test the packed state first and raise, so a script never receives a mode or
    // rotation read from an unpacked sprite.
    EXPECT_EQ(managedtesting::Raised([&] { sprite->get_packingMode(); }),
              "DorodEngine.DorodException: Sprite is not packed.");
    EXPECT_EQ(managedtesting::Raised([&] { sprite->get_packingRotation(); }),
              "DorodEngine.DorodException: Sprite is not packed.");

    // A destroyed mesh is a missing _dorod_self to the new-style natives,
    // and channel -1 is no channel of a live one.
    auto* mesh = NewManaged<Mesh_o>();
    ScriptMadeNative<void (*)(vo::Vo2ZozObject*)>("DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)")(mesh);
    ASSERT_NE(Engine<Mesh>(mesh), nullptr);
    auto hasChannel = ScriptMadeNative<int32_t (*)(vo::Vo2ZozObject*, int32_t)>(
        "DorodEngine.Mesh::HasChannel(DorodEngine.Mesh/InternalShaderChannel)");
    EXPECT_EQ(hasChannel(mesh, -1), 0);
    // Destroys the engine object only. The managed wrapper is still a valid reference, which is
    // how a script comes to call a native on a dead mesh.
    DestroyObjectHighLevel(Engine<Mesh>(mesh));
    const std::string selfMissing =
        "System.ArgumentNullException: Value cannot be null.\nParameter name: _dorod_self";
    auto vertexCount = ScriptMadeNative<int32_t (*)(vo::Vo2ZozObject*)>("DorodEngine.Mesh::get_vertexCount()");
    // Only the start of the text is compared, so whatever follows the parameter name does not
    // matter.
    EXPECT_EQ(managedtesting::Raised([&] { vertexCount(mesh); }).rfind(selfMissing, 0), 0u);
    // The old-style ones keep the null reference.
    EXPECT_EQ(managedtesting::Raised([&] { hasChannel(mesh, 0); }).rfind("System.NullReferenceException", 0), 0u);
    // So does the sprite's pixels per unit, a new-style native.
    EXPECT_EQ(managedtesting::Raised([&] { (NewManaged<Sprite_o>())->get_pixelsPerUnit(); }).rfind(selfMissing, 0),
              0u);
}

// Tests the float-to-int conversion directly. A plain C++ cast is undefined for NaN and for values
// outside the int range, so the conversion has to give each of them a fixed answer.
TEST_F(ScriptMadeGraphicsObjects, ReadPixelsCutsTheRectangleSaturatingAndNaNAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ordinary values are cut toward zero, so -3.9 gives -3 and not -4. The last two rows are the
    // edges: 2147483648 is one more than the largest int and saturates, while -2147483648 is
    // exactly the smallest int.
    const std::pair<float, int> cuts[] = {
        {nan, 0},
        {3.9f, 3},
        {-3.9f, -3},
        {1e20f, std::numeric_limits<int>::max()},
        {inf, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min()},
        {2147483648.0f, std::numeric_limits<int>::max()},
        {-2147483648.0f, std::numeric_limits<int>::min()},
    };
    for (const auto& cut : cuts)
        EXPECT_EQ(PixelCoordinateOfScriptFloat(cut.first), cut.second) << cut.first;
}

// ReadPixels reads the way the device draws now: while it inverts the
// projection the rows come flipped. The rows are written straight into the
// null device's surface of an active render texture.
TEST_F(ScriptMadeGraphicsObjects, ReadPixelsFollowsTheDevicesInvertedProjection)
{
    auto* target = NewManaged<RenderTexture_o>();
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t)>(
        &RenderTexture_o::Constructor)>::Call(target, 4, 4, 0);
    RenderTexture* engineTarget = Engine<RenderTexture>(target);
    ASSERT_NE(engineTarget, nullptr);
    // The surface exists only after Create, and both the activation and the byte access below need
    // it.
    ASSERT_TRUE(target->Create());
    ASSERT_TRUE(RenderTexture::SetActive(engineTarget, 0, -1, 0, 0));
    size_t size = 0;
    // The accessor gives read-only bytes; the test drops the const to fill the surface without
    // having to draw.
    uint8_t* surface = const_cast<uint8_t*>(
        GfxDeviceNull::GetSurfaceBytes(engineTarget->GetColorSurfaceHandle().object, &size));
    ASSERT_NE(surface, nullptr);
    // Confirms 64 bytes, four a pixel with no padding between rows. The loop's arithmetic below
    // depends on that layout.
    ASSERT_EQ(size, 4u * 4u * 4u);
    for (size_t i = 0; i < size; i += 4)
    {
        // A row is 4 pixels of 4 bytes, so dividing the offset by 16 gives its row: offset 52 is
        // in row 3. Red then identifies the row when it is read back.
        surface[i] = uint8_t(i / 16); // the row
        surface[i + 3] = 255;
    }
    auto* texture = NewTexture(4, 4);
    for (const bool invert : {false, true})
    {
        SCOPED_TRACE(invert);
        // The flag is set after the surface was written and the surface is never rewritten, so a
        // difference between the two passes comes from the reading.
        recording.SetInvertProjectionMatrix(invert);
        texture->ReadPixels(MakeRect(0, 0, 4, 4), 0, 0);
        vo::Array<Color_v>* back = texture->GetPixels(0, 0, 4, 4, 0);
        // Fatal on a wrong length, because elements 0 and 12 are read straight from the data.
        ASSERT_EQ(vo::ArrayLength(back), 16u);
        // Element 0 starts the first row and element 12, three rows of four later, starts the
        // last. Upright they read 0/255 and 3/255; inverted, the two values change places.
        EXPECT_EQ(back->Data()[0].r, (invert ? 3.0f : 0.0f) / 255.0f);
        EXPECT_EQ(back->Data()[12].r, (invert ? 0.0f : 3.0f) / 255.0f);
    }
    recording.SetInvertProjectionMatrix(false);
    // The active target is global state, so the test goes back to the back buffer instead of
    // leaving its own texture active.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

// Follows one render texture through creation, release and destruction, comparing the natives with
// the engine object at each stage.
TEST_F(ScriptMadeGraphicsObjects, RenderTextureNativesAgainstTheEngineState)
{
    auto* managed = NewManaged<RenderTexture_o>();
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t)>(
        &RenderTexture_o::Constructor)>::Call(managed, 32, 16, 16);
    RenderTexture* texture = Engine<RenderTexture>(managed);
    ASSERT_NE(texture, nullptr);

    EXPECT_FALSE(managed->IsCreated());
    // Before Create the buffer already names its texture by instance ID but has no surface to
    // point at.
    RenderBuffer_v color = managed->get_colorBuffer();
    EXPECT_EQ(color.m_RenderTextureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(color.m_BufferPtr, nullptr);
    EXPECT_TRUE(managed->Create());
    EXPECT_TRUE(managed->IsCreated());
    // The buffer struct is a snapshot, so it is fetched again; the copy taken before Create keeps
    // its null pointer.
    color = managed->get_colorBuffer();
    const RenderBuffer_v depth = managed->get_depthBuffer();
    EXPECT_EQ(color.m_BufferPtr, texture->GetColorSurfaceHandle().object);
    EXPECT_NE(color.m_BufferPtr, nullptr);
    EXPECT_EQ(depth.m_BufferPtr, texture->GetDepthSurfaceHandle().object);
    // Release gives up the surfaces and leaves the texture object alive, which is why the flag
    // checks after it can still use the object.
    managed->Release();
    EXPECT_FALSE(managed->IsCreated());

    // The sRGB switch reaches the texture.
    RenderTexture_o::Internal_SetSRGBReadWrite(managed, true);
    EXPECT_NE(texture->GetCreationFlags() & kRTFlagSRGB, 0u);
    RenderTexture_o::Internal_SetSRGBReadWrite(managed, false);
    EXPECT_EQ(texture->GetCreationFlags() & kRTFlagSRGB, 0u);

    // A destroyed or null texture has the empty buffers, without raising.
    DestroyObjectHighLevel(texture);
    // The wrapper outlives the destroyed texture. The two buffer getters answer with no ID and no
    // pointer here, where other natives raise.
    EXPECT_EQ(managedtesting::Raised([&] {
                  const RenderBuffer_v gone = managed->get_colorBuffer();
                  EXPECT_EQ(gone.m_RenderTextureInstanceID, kInstanceIDNone);
                  EXPECT_EQ(gone.m_BufferPtr, nullptr);
                  const RenderBuffer_v goneDepth = managed->get_depthBuffer();
                  EXPECT_EQ(goneDepth.m_RenderTextureInstanceID, kInstanceIDNone);
                  EXPECT_EQ(goneDepth.m_BufferPtr, nullptr);
              }),
              "");
    // Starts with a nonzero ID and a non-null pointer, so the checks prove that the native wrote
    // both fields; a zeroed struct would pass even if nothing were written.
    RenderBuffer buffer{123, reinterpret_cast<RenderSurfaceBase*>(&buffer)};
    // Called through the function pointer because the receiver is null, and calling a C++ member
    // function on a null object would be undefined.
    ScriptMadeNative<void (*)(vo::Vo2ZozObject*, RenderBuffer*)>(
        "DorodEngine.RenderTexture::GetColorBuffer(DorodEngine.RenderBuffer&)")(nullptr, &buffer);
    EXPECT_EQ(buffer.renderTextureInstanceID, kInstanceIDNone);
    EXPECT_EQ(buffer.surface, nullptr);
}

// The activator is a plain function pointer with no room for a context argument, so what it was
// given is kept in these file-level variables.
RenderTexture* s_ScriptMadeActive = nullptr;
int s_ScriptMadeActiveFace = 0;
int s_ScriptMadeActiveMip = 0;
// Stands in for the real activation and only notes its arguments. The order is mip before face,
// the two being both int and easy to swap without a compiler error.
void ScriptMadeActivator(RenderTexture* texture, int mip, int face, uint32_t)
{
    s_ScriptMadeActive = texture;
    s_ScriptMadeActiveMip = mip;
    s_ScriptMadeActiveFace = face;
}

// Puts the recording pool in place of the global manager to see what the temporary-texture natives
// ask for and give back, then puts a recording activator in place to see what setting the active
// texture passes on.
TEST_F(ScriptMadeGraphicsObjects, TemporaryTexturesAndTheActiveTarget)
{
    ScriptMadeRecordingPool pool;
    RenderBufferManager* previous = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);

    // The script descriptor and the engine one name their fields differently: sampleCount arrives
    // as antiAliasing, depthBitsIndex as depthFormat, vrUsage as usage and creationFlags as flags.
    RenderTextureDescriptor_v desc{};
    desc.width = 40;
    desc.height = 20;
    desc.sampleCount = 2;
    desc.sliceCount = 1;
    desc.colorFormat = 0;
    desc.depthBitsIndex = 1;
    desc.dimension = 2;
    desc.shadowSamplingMode = 0;
    desc.vrUsage = 3;
    desc.creationFlags = 0x82;
    desc.memorylessMode = 1;
    RenderTexture_o* temp = RenderTexture_o::GetTemporary_Internal(desc);
    ASSERT_NE(temp, nullptr);
    ASSERT_EQ(pool.requested.size(), 1u);
    // A reference into the pool's vector, valid as long as no further temporary is requested,
    // since another push_back could move the elements.
    const RenderTextureDescriptor& got = pool.requested[0];
    EXPECT_EQ(got.width, 40);
    EXPECT_EQ(got.height, 20);
    EXPECT_EQ(got.antiAliasing, 2);
    EXPECT_EQ(got.depthFormat, 1);
    EXPECT_EQ(got.usage, 3);
    EXPECT_EQ(got.flags, 0x82);
    EXPECT_EQ(got.memorylessMode, 1);
    RenderTexture* texture = Engine<RenderTexture>(temp);
    ASSERT_NE(texture, nullptr);
    // The script's descriptor changed afterwards leaves the texture alone.
    desc.width = 999;
    EXPECT_EQ(temp->get_width(), 40);

    RenderTexture_o::ReleaseTemporary(temp);
    // Releasing null must not reach the pool, so the count below stays at one.
    RenderTexture_o::ReleaseTemporary(nullptr);
    ASSERT_EQ(pool.released.size(), 1u);
    EXPECT_EQ(pool.released[0], texture);

    // active: set with mip 0 and no face; read back as the wrapper, null for
    // the back buffer.
    SetRenderTextureActivator(&ScriptMadeActivator);
    // Set to a value the native would not pass, so that the -1 read below must have come from the
    // call.
    s_ScriptMadeActiveFace = 7;
    RenderTexture_o::set_active(temp);
    EXPECT_EQ(s_ScriptMadeActive, texture);
    EXPECT_EQ(s_ScriptMadeActiveMip, 0);
    EXPECT_EQ(s_ScriptMadeActiveFace, -1);
    RenderTexture_o::set_active(nullptr);
    EXPECT_EQ(s_ScriptMadeActive, nullptr);
    SetRenderTextureActivator(nullptr);
    EXPECT_EQ(RenderTexture_o::get_active(), nullptr);

    // The pool is a local of this test, so the global manager must not refer to it once the
    // function has returned.
    SetRenderBufferManager(previous);
}

// The data utility of a full-rectangle sprite, the 16 x 16 block at (16, 16)
// of a 64 x 64 texture with border (2, 3, 4, 5): outer UVs are the block over
// the texture, inner UVs the block less the border, and the minimum size the
// borders added.
TEST_F(ScriptMadeGraphicsObjects, SpriteQueriesAndTheDataUtilityByHand)
{
    // The numbers are chosen so that the UVs are whole sixty-fourths. Floats hold these exactly,
    // and the test can compare without a tolerance.
    auto* texture = NewTexture(64, 64);
    Sprite_o* sprite = Sprite_o::Create(texture, MakeRect(16, 16, 16, 16), MakeVector2(0.5f, 0.5f), 32.0f, 0, 0,
                                     MakeVector4(2, 3, 4, 5));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(Engine<Sprite>(sprite), nullptr);

    const Rect_v rect = sprite->get_rect();
    EXPECT_EQ(rect.m_XMin, 16.0f);
    EXPECT_EQ(rect.m_Width, 16.0f);
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 32.0f);
    // Half of 16 pixels at 32 per unit, around the centre.
    const Bounds_v bounds = sprite->get_bounds();
    // The pivot in the middle puts the centre at zero, and 16 pixels / 2 / 32 per unit gives an
    // extent of 0.25.
    EXPECT_EQ(bounds.m_Center.x, 0.0f);
    EXPECT_EQ(bounds.m_Extents.x, 0.25f);
    EXPECT_EQ(bounds.m_Extents.y, 0.25f);
    EXPECT_EQ(sprite->get_texture(), texture);
    EXPECT_EQ(sprite->get_associatedAlphaSplitTexture(), nullptr);
    const Rect_v textureRect = sprite->get_textureRect();
    EXPECT_EQ(textureRect.m_XMin, 16.0f);
    EXPECT_EQ(textureRect.m_Height, 16.0f);
    const Vector4_v border = sprite->get_border();
    EXPECT_EQ(border.z, 4.0f);

    using UVNative = void (*)(vo::Vo2ZozObject*, Vector4_v*);
    Vector4_v outer{};
    Vector4_v inner{};
    Vector2_v minSize{};
    ScriptMadeNative<UVNative>(
        "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(DorodEngine.Sprite,DorodEngine.Vector4&)")(sprite,
                                                                                                             &outer);
    ScriptMadeNative<UVNative>(
        "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(DorodEngine.Sprite,DorodEngine.Vector4&)")(sprite,
                                                                                                             &inner);
    ScriptMadeNative<void (*)(vo::Vo2ZozObject*, Vector2_v*)>(
        "DorodEngine.Sprites.DataUtility::Internal_GetMinSize(DorodEngine.Sprite,DorodEngine.Vector2&)")(sprite,
                                                                                                        &minSize);
    // The block runs from 16 to 32 on both axes, so the near edges are 16/64 = 0.25 and the far
    // edges 32/64 = 0.5.
    EXPECT_EQ(outer.x, 0.25f);
    EXPECT_EQ(outer.y, 0.25f);
    EXPECT_EQ(outer.z, 0.5f);
    EXPECT_EQ(outer.w, 0.5f);
    // The border is in the order left, bottom, right, top: (16 + 2)/64 = 0.28125, (16 + 3)/64 =
    // 0.296875, (32 - 4)/64 = 0.4375 and (32 - 5)/64 = 0.421875.
    EXPECT_EQ(inner.x, 0.28125f);
    EXPECT_EQ(inner.y, 0.296875f);
    EXPECT_EQ(inner.z, 0.4375f);
    EXPECT_EQ(inner.w, 0.421875f);
    // Opposite borders are added per axis: 2 + 4 = 6 across and 3 + 5 = 8 up.
    EXPECT_EQ(minSize.x, 6.0f);
    EXPECT_EQ(minSize.y, 8.0f);

    // Tight packing has no texture rectangle; rectangle packing has one.
    Sprite* engineSprite = Engine<Sprite>(sprite);
    // Packing is simulated by writing the settings word: the packed bit and rotation 3 are set
    // while the packing-mode bit stays clear, which means tight.
    engineSprite->GetRenderData().settingsRaw = kSpriteSettingPacked | (3u << kSpriteSettingPackingRotationShift);
    EXPECT_EQ(managedtesting::Raised([&] { sprite->get_textureRect(); }),
              "DorodEngine.DorodException: Sprite is not rectangle-packed. TextureRect is invalid.");
    EXPECT_TRUE(sprite->get_packed());
    EXPECT_EQ(sprite->get_packingMode(), 0);
    EXPECT_EQ(sprite->get_packingRotation(), 3);
    // Or-ing adds the rectangle bit and keeps the packed bit and the rotation, so the packing mode
    // is the only thing that changes.
    engineSprite->GetRenderData().settingsRaw |= kSpriteSettingPackingModeRectangle;
    EXPECT_EQ(sprite->get_packingMode(), 1);
    EXPECT_EQ(managedtesting::Raised([&] { sprite->get_textureRect(); }), "");
}

// The filter's mesh is its own copy, made once; the shared mesh is the one
// referred to, set by instance ID; null clears both.
TEST_F(ScriptMadeGraphicsObjects, MeshFilterRowsAgainstTheFiltersState)
{
    // The component class names form a variable-length list, and the null pointer at the end is
    // what stops it.
    GameObject& gameObject = CreateGameObject("filtered", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Own(&gameObject);
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    auto* managedFilter = static_cast<MeshFilter_o*>(GetOrCreateScriptingWrapper(filter));
    auto* shared = NewManaged<Mesh_o>();
    vo::ConstructorThunk<&Mesh_o::Constructor>::Call(shared);
    Mesh* sharedMesh = Engine<Mesh>(shared);
    ASSERT_NE(sharedMesh, nullptr);
    // The positions do not matter; three vertices are there so that the copy can be told from an
    // empty mesh.
    shared->set_vertices(vo::Array<Vector3_v>::New(3));

    EXPECT_EQ(managedFilter->get_sharedMesh(), nullptr);
    managedFilter->set_sharedMesh(shared);
    EXPECT_EQ(filter->GetSharedMeshID(), sharedMesh->GetInstanceID());
    EXPECT_EQ(managedFilter->get_sharedMesh(), shared);

    // The first request copies the shared mesh and marks the copy with the filter's instance ID as
    // owner. That mark is what a repeated request can go by.
    Mesh_o* own = managedFilter->get_mesh();
    Mesh* ownMesh = Engine<Mesh>(own);
    ASSERT_NE(ownMesh, nullptr);
    EXPECT_NE(ownMesh, sharedMesh);
    EXPECT_EQ(ownMesh->GetOwner(), filter->GetInstanceID());
    EXPECT_EQ(ownMesh->GetVertexCount(), 3u);
    // Asked again: the same copy.
    EXPECT_EQ(managedFilter->get_mesh(), own);
    // The copy takes the place of the shared mesh in the filter, so from here on both getters give
    // the same object.
    EXPECT_EQ(managedFilter->get_sharedMesh(), own);

    // Assigning through this setter refers to the given mesh itself and makes no copy, as the
    // equal instance IDs show.
    managedFilter->set_mesh(shared);
    EXPECT_EQ(filter->GetSharedMeshID(), sharedMesh->GetInstanceID());
    managedFilter->set_mesh(nullptr);
    EXPECT_EQ(filter->GetSharedMeshID(), kInstanceIDNone);
    // Assigned once more so that the null on the next line has something to clear.
    managedFilter->set_sharedMesh(shared);
    managedFilter->set_sharedMesh(nullptr);
    EXPECT_EQ(managedFilter->get_sharedMesh(), nullptr);
}

TEST_F(ScriptMadeGraphicsObjects, MeshRowsLogAndAnswerAsScriptsExpect)
{
    auto* managed = NewManaged<Mesh_o>();
    vo::ConstructorThunk<&Mesh_o::Constructor>::Call(managed);
    Mesh* mesh = Engine<Mesh>(managed);
    ASSERT_NE(mesh, nullptr);
    mesh->SetName("Hull");
    {
        LogCapture log;
        // The mesh is in fact readable at this point. The function reports without checking the
        // flag itself, so its caller has to decide whether access is refused.
        Mesh_PrintErrorCantAccessChannel(managed, MeshChannel_Normal);
        EXPECT_EQ(log.Count(LogType_Error, "Not allowed to access normals on mesh 'Hull' (isReadable is false; "
                                           "Read/Write must be enabled in import settings)"),
                  1u);
    }
    {
        // Kept so that each refused count can be shown to leave the mesh as it was.
        const size_t subMeshes = mesh->GetSubMeshCount();
        LogCapture log;
        using SetCount = void (*)(vo::Vo2ZozObject*, int32_t);
        ScriptMadeNative<SetCount>("DorodEngine.Mesh::set_subMeshCount(System.Int32)")(managed, -1);
        EXPECT_EQ(log.Count(LogType_Error, "subMeshCount can't be set to negative value"), 1u);
        EXPECT_EQ(mesh->GetSubMeshCount(), subMeshes);
        // More sub-meshes than a renderer can address would only allocate.
        ScriptMadeNative<SetCount>("DorodEngine.Mesh::set_subMeshCount(System.Int32)")(managed, 268435457);
        EXPECT_EQ(log.Count(LogType_Error, "subMeshCount can't be set above 65535"), 1u);
        EXPECT_EQ(mesh->GetSubMeshCount(), subMeshes);
        // The limit is inclusive: 65535 is accepted, and the mesh really takes that count.
        ScriptMadeNative<SetCount>("DorodEngine.Mesh::set_subMeshCount(System.Int32)")(managed, 65535);
        EXPECT_EQ(mesh->GetSubMeshCount(), 65535u);
    }
    // The list's items without a receiver; null for null.
    EXPECT_EQ(Mesh_ExtractArrayFromList(nullptr), nullptr);
    auto* list = vo::List<Vector3_v>::New();
    list->Add(Vector3_v{1, 2, 3});
    vo::Vo2ZozArray* items = Mesh_ExtractArrayFromList(list);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(static_cast<vo::Array<Vector3_v>*>(items)->Data()[0].y, 2.0f);
    EXPECT_TRUE(managed->get_canAccess());
    // The flag is changed on the engine object and the managed property follows at once, so the
    // wrapper keeps no copy of it.
    mesh->SetIsReadable(false);
    EXPECT_FALSE(managed->get_canAccess());
}

// The sprite renderer's rows as a script class declaring them would call
// them: the sprite by instance ID (resolved back to its wrapper) and the
// colour read and written on the renderer itself.
TEST_F(ScriptMadeGraphicsObjects, SpriteRendererRowsReachTheRenderer)
{
    GameObject& gameObject = CreateGameObject("sprite", "Transform", "SpriteRenderer", nullptr);
    Own(&gameObject);
    SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    vo::Vo2ZozObject* managedRenderer = GetOrCreateScriptingWrapper(renderer);
    ASSERT_NE(managedRenderer, nullptr);
    auto* texture = NewTexture(32, 32);
    Sprite_o* sprite = Sprite_o::Create(texture, MakeRect(0, 0, 16, 16), MakeVector2(0.5f, 0.5f));
    Sprite* engineSprite = Engine<Sprite>(sprite);
    ASSERT_NE(engineSprite, nullptr);

    using GetSprite = vo::Vo2ZozObject* (*)(vo::Vo2ZozObject*);
    using SetSprite = void (*)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    using ColorRow = void (*)(vo::Vo2ZozObject*, Color_v*);
    // These rows are resolved by name because the test calls them as plain functions, with the
    // renderer's wrapper as an explicit first argument.
    auto getSprite = ScriptMadeNative<GetSprite>("DorodEngine.SpriteRenderer::GetSprite_INTERNAL()");
    auto setSprite = ScriptMadeNative<SetSprite>("DorodEngine.SpriteRenderer::SetSprite_INTERNAL(DorodEngine.Sprite)");
    auto getColor = ScriptMadeNative<ColorRow>("DorodEngine.SpriteRenderer::INTERNAL_get_color(DorodEngine.Color&)");
    auto setColor = ScriptMadeNative<ColorRow>("DorodEngine.SpriteRenderer::INTERNAL_set_color(DorodEngine.Color&)");

    EXPECT_EQ(getSprite(managedRenderer), nullptr);
    setSprite(managedRenderer, sprite);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), engineSprite->GetInstanceID());
    // The renderer stores an instance ID, so equality here shows that resolving it leads back to
    // the same wrapper and not to a new one.
    EXPECT_EQ(getSprite(managedRenderer), sprite);
    setSprite(managedRenderer, nullptr);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), kInstanceIDNone);

    // Red, green and blue differ from one another, so a swap among them would be noticed. The
    // colour passes by address in both directions.
    Color_v tint = ScriptMadeColor(0.25f, 0.5f, 0.75f, 0.5f);
    setColor(managedRenderer, &tint);
    EXPECT_EQ(renderer->GetColor().g, 0.5f);
    EXPECT_EQ(renderer->GetColor().a, 0.5f);
    Color_v back{};
    getColor(managedRenderer, &back);
    EXPECT_EQ(back.b, 0.75f);

    // The next render takes the colour up: the sprite's node carries it.
    setSprite(managedRenderer, sprite);
    // The smallest scene that can be rendered: one node, one index and one filled list. The list
    // holds only pointers to the node and index arrays, so both must stay alive until the queue
    // has been prepared.
    SceneNode scene[1];
    scene[0].renderer = renderer;
    const int32_t indices[1] = {0};
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    lists[0].indices = indices;
    lists[0].count = 1;
    lists[0].sceneNodes = scene;
    RenderNodeQueue queue(kMemTempAlloc);
    PrepareRenderNodeQueue(lists, 0, queue);
    // One visible renderer must give exactly one node. The check is fatal because the next line
    // reads the first node.
    ASSERT_EQ(queue.nodeCount, 1);
    // The node's renderer data is untyped. The cast is valid because the only renderer in the
    // scene is the sprite renderer.
    const auto* data = static_cast<const SpriteRenderNodeData*>(queue[0].rendererData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->color.r, 0.25f);
    EXPECT_EQ(data->color.a, 0.5f);
}
} // namespace
