// The GI environment and light inputs: the ambient faces of the trilight and
// flat modes, the face writer's conversions, the lights taken part, and the
// change hashes against values worked out with an independent SpookyHash V2
// over the byte sequences the hashes are defined by.
#include "Runtime/GI/Enlighten/GIInputs.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The colour space is part of the material hash, so pinning it to linear keeps the expected hashes
// the same on every setup.
int LinearColorSpaceForGIInputTests()
{
    return kLinearColorSpace;
}

// The words are given in the order in which the hasher stores them, h1 before h2.
Hash128 ExpectedGIHash(uint64_t a, uint64_t b)
{
    Hash128 h;
    h.hashData.u64[0] = a;
    h.hashData.u64[1] = b;
    return h;
}

// The sRGB curve worked out in double, as a reference that shares no code with the engine's
// conversion. It is used here for inputs up to 1 only.
float GIInputTestGammaToLinear(double x)
{
    return float(x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4));
}

// Gives each test fresh render settings, registered as the global manager, and destroys the
// objects the tests make through its helpers.
class GIInputsTest : public ::testing::Test
{
protected:
    // Runs once before the first test, as the objects below can be produced only after the
    // engine's classes are set up.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        m_Settings = static_cast<RenderSettings*>(Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(),
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Settings, nullptr);
        // The code under test takes its settings from the global manager, so an unregistered
        // object would have no effect on it.
        ASSERT_TRUE(SetGameManager(kRenderSettings, m_Settings));
        SetActiveColorSpaceQuery(&LinearColorSpaceForGIInputTests);
    }
    void TearDown() override
    {
        // Destroying the game object takes its Light component along, so the lights are not
        // tracked separately.
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(gameObject);
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        // Unregistered before it is destroyed, so that the global never points at a dead object.
        SetGameManager(kRenderSettings, nullptr);
        DestroySingleObject(m_Settings);
        SetActiveColorSpaceQuery(nullptr);
    }

    // The light belongs to its game object, which TearDown destroys; a test must not delete it.
    Light* MakeLight(LightType type, float intensity)
    {
        GameObject& gameObject = CreateGameObject("light", "Transform", "Light", nullptr);
        m_GameObjects.push_back(&gameObject);
        Light* light = gameObject.QueryComponent<Light>();
        light->SetType(type);
        light->SetIntensity(intensity);
        return light;
    }
    Material* MakeMaterial()
    {
        Material* material = static_cast<Material*>(
            Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(material);
        return material;
    }
    // A reference into the live settings: an assignment through it is seen by the next capture or
    // hash without a further call.
    RenderSettingsLighting& Lighting() { return m_Settings->GetLighting(); }

    RenderSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

TEST_F(GIInputsTest, TrilightFacesTakeTheirColoursThroughBytes)
{
    const int resolution = 3;
    // The capture should not produce -1, so a texel left unwritten shows up as a mismatch.
    std::vector<float> buffer(size_t(6) * resolution * resolution * 4, -1.0f);
    Lighting().ambientMode = 1;
    Lighting().ambientSky = ColorRGBAf(1, 0, 0, 1);
    Lighting().ambientEquator = ColorRGBAf(0, 1, 0, 1);
    Lighting().ambientGround = ColorRGBAf(0, 0, 1, 1);
    ASSERT_TRUE(CaptureGIEnvironment(resolution, buffer.data()));
    // One row per face, +X -X +Y -Y +Z -Z: equator green on the sides, sky red at index 2, ground
    // blue at index 3.
    const float expected[6][4] = {{0, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
    // Exact comparison is possible because the channels are 0 or 1, which become bytes 0 and 255
    // and must come back unchanged.
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < resolution * resolution; ++texel)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(buffer[(size_t(face) * resolution * resolution + texel) * 4 + c], expected[face][c])
                    << "face " << face << " texel " << texel << " channel " << c;

    // 0.5 is stored as byte 128 before it is linearised; alpha is 1 whatever
    // the colour's.
    Lighting().ambientSky = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f);
    ASSERT_TRUE(CaptureGIEnvironment(resolution, buffer.data()));
    // Face 2 is +Y, which takes the sky colour; its block starts at float 2 x 9 x 4 = 72.
    const float* up = &buffer[size_t(2) * resolution * resolution * 4];
    EXPECT_NEAR(up[0], GIInputTestGammaToLinear(128.0 / 255.0), 1e-6);
    // The literal pins the byte rounding: without it, 0.5 would give 0.2140411, far outside the
    // tolerance.
    EXPECT_NEAR(up[0], 0.2158605f, 1e-6);
    EXPECT_EQ(up[3], 1.0f);
}

TEST_F(GIInputsTest, FlatAndSkyboxWithoutMaterialFillTheLinearSkyColour)
{
    const int resolution = 2;
    // Modes 3 and 4 have no branch of their own and reach the flat fill directly. Mode 0 gets
    // there because no skybox material is set.
    for (int mode : {3, 4, 0})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::vector<float> buffer(size_t(6) * resolution * resolution * 4, -1.0f);
        Lighting().ambientMode = mode;
        Lighting().ambientSky = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f);
        ASSERT_TRUE(CaptureGIEnvironment(resolution, buffer.data()));
        for (size_t i = 0; i < buffer.size(); i += 4)
        {
            // 0.5 linearised without a detour through bytes, unlike in the trilight test.
            ASSERT_NEAR(buffer[i], 0.2140411f, 1e-6) << i;
            ASSERT_NEAR(buffer[i + 1], 0.2140411f, 1e-6) << i;
            ASSERT_NEAR(buffer[i + 2], 0.2140411f, 1e-6) << i;
            // The flat fill keeps the sky's alpha, where the face writer would have stored 1.
            ASSERT_EQ(buffer[i + 3], 0.25f) << i;
        }
    }
    EXPECT_FALSE(CaptureGIEnvironment(resolution, nullptr));
}

TEST_F(GIInputsTest, FaceWriterConvertsBytesAndFloatsAndSkipsOtherFormats)
{
    // A 2 x 1 face, the second of two: bytes through 1/255 with the
    // multiplier, with and without the gamma flag; floats as they are.
    std::vector<float> buffer(2 * 2 * 4, -1.0f);
    Image bytes(2, 1, kTexFormatARGB32);
    // In A R G B order, the first texel has red 255, green 0 and blue 51, and the second red 0 and
    // the others 255. The alpha of 7 must not show up in any result.
    const uint8_t texels[8] = {7, 255, 0, 51, 7, 0, 255, 255};
    std::memcpy(bytes.GetImageData(), texels, 8);
    WriteGIEnvironmentFace({buffer.data(), 0.5f}, bytes, 1, true);
    // Face 1 of a 2 x 1 image starts at float 1 x 2 x 4 = 8.
    const float* face = &buffer[8];
    EXPECT_NEAR(face[0], GIInputTestGammaToLinear(0.5), 1e-6);
    EXPECT_EQ(face[1], 0.0f);
    // Byte 51 is 0.2, halved by the multiplier to 0.1 before it is linearised.
    EXPECT_NEAR(face[2], GIInputTestGammaToLinear(0.5 * 51 * 0.003921569), 1e-6);
    EXPECT_EQ(face[3], 1.0f);
    // Face 0's block still holds the fill value, so the write stayed within its own face.
    EXPECT_EQ(buffer[0], -1.0f);

    // Without the flag a channel goes to gamma space first: a multiplier of
    // 1 gives the channel back.
    WriteGIEnvironmentFace({buffer.data(), 1.0f}, bytes, 0, false);
    // Blue of the first texel. Index 4 below is red of the second.
    EXPECT_NEAR(buffer[2], 51 * 0.003921569f, 1e-6);
    EXPECT_EQ(buffer[4], 0.0f);

    Image floats(2, 1, kTexFormatARGBFloat);
    // Again A R G B: the second texel has a blue of 2, beyond the range that bytes can hold.
    const float argb[8] = {0.0f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f};
    std::memcpy(floats.GetImageData(), argb, sizeof(argb));
    WriteGIEnvironmentFace({buffer.data(), 1.0f}, floats, 1, true);
    EXPECT_NEAR(buffer[8], GIInputTestGammaToLinear(0.25), 1e-6);
    EXPECT_EQ(buffer[9], 1.0f);
    // Index 14 is 8 + 4 + 2, the second texel's blue. Values above 1 are not clamped and follow a
    // plain power of 2.2 instead of the sRGB curve.
    EXPECT_NEAR(buffer[14], std::pow(2.0, 2.2), 1e-5);

    std::vector<float> untouched(buffer);
    // It has the same texel size as ARGB32, so only the check of the format can turn it away.
    Image other(2, 1, kTexFormatRGBA32);
    WriteGIEnvironmentFace({buffer.data(), 1.0f}, other, 1, true);
    EXPECT_EQ(buffer, untouched);
}

TEST_F(GIInputsTest, EnvironmentHashesMatchTheirByteSequences)
{
    // Flat ambient with a black sky: the mode and the version word only.
    Lighting().ambientMode = 3;
    // An alpha of 1 does not make the sky count as non-black, since only red, green and blue are
    // tested.
    Lighting().ambientSky = ColorRGBAf(0, 0, 0, 1);
    EXPECT_EQ(ComputeGIEnvironmentHash(), ExpectedGIHash(0x1dcf862c0bb22703ULL, 0xd1c73c33482529feULL));

    Lighting().ambientMode = 1;
    Lighting().ambientSky = ColorRGBAf(1, 0, 0, 1);
    Lighting().ambientEquator = ColorRGBAf(0, 1, 0, 1);
    Lighting().ambientGround = ColorRGBAf(0, 0, 1, 1);
    EXPECT_EQ(ComputeGIEnvironmentHash(), ExpectedGIHash(0x5f41061a56908c82ULL, 0x786ae8ae7acbb3a2ULL));
    // Only the ground's blue changes, which shows that the last of the three colours is hashed
    // too.
    Lighting().ambientGround = ColorRGBAf(0, 0, 0.5f, 1);
    EXPECT_NE(ComputeGIEnvironmentHash(), ExpectedGIHash(0x5f41061a56908c82ULL, 0x786ae8ae7acbb3a2ULL));

    // (int)(x * 1000 + 0.5) truncates toward zero: -0.25 gives -249.
    EXPECT_EQ(HashQuantizedDirection(Vector3f(0.5f, -0.25f, 1.0f)),
              ExpectedGIHash(0x16b1bd0b34751e53ULL, 0x427d460509e4a33fULL));
    // -0.2502 gives -250.2 + 0.5 = -249.7, which truncates to the same -249.
    EXPECT_EQ(HashQuantizedDirection(Vector3f(0.5f, -0.2502f, 1.0f)),
              HashQuantizedDirection(Vector3f(0.5f, -0.25f, 1.0f)));
}

TEST_F(GIInputsTest, SkyboxEnvironmentHashFollowsTheMaterialTheIntensityAndTheSun)
{
    // A material with no saved properties: the hash of no entries, flags 4,
    // no keywords, linear space and an albedo boost of 1; then 16 zero bytes
    // and the sun direction (0, 0, -1), whose z quantises to -999.
    Material* skybox = MakeMaterial();
    // The expected hash below holds only for a material without saved entries, so this is checked
    // first.
    ASSERT_TRUE(skybox->GetSavedProperties().IsEmpty());
    const Hash128 expectedSkybox = ExpectedGIHash(0x160a0ce21f831b99ULL, 0xe85f72b2395154f6ULL);
    EXPECT_EQ(ComputeSkyboxMaterialHash(skybox), expectedSkybox);

    m_Settings->SetSkyboxMaterial(PPtr<Material>(skybox->GetInstanceID()));
    Lighting().ambientMode = 0;
    Lighting().ambientIntensity = 0.75f;
    // Continues the skybox hash above with the intensity 0.75, then mode 0 and the version word.
    EXPECT_EQ(ComputeGIEnvironmentHash(), ExpectedGIHash(0x34de79c85005c0a4ULL, 0x92dcd4727af0da43ULL));

    // The brightest directional light is the sun: turned, it moves the hash.
    Light* sun = MakeLight(kLightDirectional, 1.0f);
    // Half angle 0.25, so a turn of 0.5 radians about y. The sun direction becomes about (-0.479,
    // 0, -0.878), far more than one step of 0.001 away from (0, 0, -1).
    sun->GetGameObject().QueryTransform()->SetRotation(Quaternionf(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)));
    EXPECT_NE(ComputeSkyboxMaterialHash(skybox), expectedSkybox);
}

TEST_F(GIInputsTest, MaterialHashIgnoresPropertyOrderAndFollowsTextureSettings)
{
    // Interned in another order for the second material, so its maps hold
    // the same names under other orders of insertion.
    FastPropertyName a, b, c;
    a.Init("_GIOrderA");
    b.Init("_GIOrderB");
    c.Init("_GIOrderC");
    Material* first = MakeMaterial();
    first->GetSavedProperties().GetFloat(a.index) = 1.0f;
    first->GetSavedProperties().GetFloat(b.index) = 2.0f;
    first->GetSavedProperties().GetColor(c.index) = ColorRGBAf(0, 0.5f, 1, 1);
    Material* second = MakeMaterial();
    second->GetSavedProperties().GetColor(c.index) = ColorRGBAf(0, 0.5f, 1, 1);
    second->GetSavedProperties().GetFloat(b.index) = 2.0f;
    second->GetSavedProperties().GetFloat(a.index) = 1.0f;

    const Hash128 expected = ExpectedGIHash(0xf578b5933deac630ULL, 0x6e06eec2260494f0ULL);
    EXPECT_EQ(ComputeMaterialGIHash(first), expected);
    // One literal for both materials: equality between them shows that order is ignored, and the
    // literal pins the byte sequence itself.
    EXPECT_EQ(ComputeMaterialGIHash(second), expected);
    EXPECT_EQ(ComputeMaterialGIHash(nullptr), Hash128());

    // A texture's wrap mode and filter count once the texture resolves.
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    m_Objects.push_back(texture);
    FastPropertyName mainTex;
    mainTex.Init("_GIOrderTex");
    // A reference into the first material's own properties, so the two assignments below change
    // its hash directly.
    DorodTexEnv& texEnv = first->GetSavedProperties().GetTexEnv(mainTex.index);
    texEnv.m_Texture.id = texture->GetInstanceID();
    texEnv.m_Offset = Vector2f(0.25f, 0.0f);
    // The entry: name, scale (1, 1) and offset (0.25, 0) as 8 bytes each,
    // then wrap U, V, W 0 and filter 1.
    const GLTextureSettings& settings = texture->GetSettings();
    // The literal below rests on these defaults. Asserting them makes a changed default fail here
    // and not as an unexplained hash mismatch.
    ASSERT_EQ(settings.m_WrapU, 0);
    ASSERT_EQ(settings.m_WrapV, 0);
    ASSERT_EQ(settings.m_WrapW, 0);
    ASSERT_EQ(settings.m_FilterMode, 1);
    const Hash128 withTexture = ComputeMaterialGIHash(first);
    EXPECT_EQ(withTexture, ExpectedGIHash(0x1c85912069647c3eULL, 0xf792c7a455c1fa4aULL));
    // Only wrap V changes, so the difference must come from that single field.
    texture->GetSettingsForWriting().m_WrapV = 1;
    const Hash128 clamped = ComputeMaterialGIHash(first);
    EXPECT_NE(clamped, withTexture);
    texture->GetSettingsForWriting().m_WrapV = 0;
    // Setting the old value again gives the old hash: the result depends on the current values and
    // not on the number of changes.
    EXPECT_EQ(ComputeMaterialGIHash(first), withTexture);
}

TEST_F(GIInputsTest, DirectionalLightHashDropsTranslationAndFollowsRotation)
{
    Light* sun = MakeLight(kLightDirectional, 2.0f);
    Transform& transform = *sun->GetGameObject().QueryTransform();
    // The expected hashes were worked out without a translation, so a position other than the
    // origin already tests that it is dropped.
    transform.SetPosition(Vector3f(3, 4, 5));
    const GraphicsSettings* graphics = GetGraphicsSettings();
    // Absent settings count as false, as they do in ComputeGILightHash. The two flags then pick
    // the matching literal from the table.
    const bool linear = graphics != nullptr && graphics->GetLightsUseLinearIntensity();
    const bool temperature = graphics != nullptr && graphics->GetLightsUseColorTemperature();
    // Type 1, the identity rotation, range 10, spot angle 30, white,
    // intensity 2, bounce 1, no shadows, 6570 K, then the two switches.
    const Hash128 expected[2][2] = {
        {ExpectedGIHash(0xdc15122dfa10462aULL, 0x1ea8a7646ce3ab39ULL),
         ExpectedGIHash(0x495cd1c34e027a82ULL, 0xb0a5f3db08e8f9abULL)},
        {ExpectedGIHash(0xeef03c4492f54a33ULL, 0x9ff75412650f80f8ULL),
         ExpectedGIHash(0x884ed9240af97fa9ULL, 0x489f25f0bb3ecfadULL)},
    };
    const Hash128 atStart = ComputeGILightHash(*sun);
    EXPECT_EQ(atStart, expected[linear][temperature]);

    transform.SetPosition(Vector3f(-20, 0, 7));
    EXPECT_EQ(ComputeGILightHash(*sun), atStart);
    // A turn of only 0.01 radians moves matrix elements by about 0.01, or ten quantisation steps,
    // which is enough to change the hash.
    transform.SetRotation(Quaternionf(0.0f, std::sin(0.5f * 0.01f), 0.0f, std::cos(0.5f * 0.01f)));
    EXPECT_NE(ComputeGILightHash(*sun), atStart);

    // A point light keeps its position in the hash.
    Light* point = MakeLight(kLightPoint, 1.0f);
    const Hash128 pointAtStart = ComputeGILightHash(*point);
    // A shift of one whole unit changes the quantised translation by about 1000 steps.
    point->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 1, 0));
    EXPECT_NE(ComputeGILightHash(*point), pointAtStart);
}

TEST_F(GIInputsTest, CollectedLightsAreEnabledActiveLitAndMasked)
{
    // Each of the lights below fails one condition of the collection, apart from this one and the
    // area light.
    Light* lit = MakeLight(kLightPoint, 1.0f);
    Light* dark = MakeLight(kLightPoint, 0.0f);
    Light* disabled = MakeLight(kLightPoint, 1.0f);
    disabled->SetEnabled(false);
    Light* inactive = MakeLight(kLightSpot, 1.0f);
    inactive->GetGameObject().SetActive(false);
    Light* area = MakeLight(kLightArea, 1.0f);

    dynamic_array<Light*> out;
    // Only the lit point light passes: the area light is enabled and bright, but its mask shares
    // no bit with 0x10000.
    EXPECT_EQ(CollectGILights(out, 0x10000u), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], lit);
    // Area lights answer the baked mask 0x20002; none is collected with 0.
    EXPECT_EQ(CollectGILights(out, 0x20000u), 1);
    // The size of 2 shows that the second call appended behind the first result instead of
    // replacing it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], area);
    EXPECT_EQ(CollectGILights(out, 0), 0);
    EXPECT_EQ(out.size(), 2u);
    (void)dark;

    EXPECT_EQ(FindLightByInstanceID(lit->GetInstanceID()), lit);
    // This id belongs to a registered object, but a GameObject, so the type check has to answer
    // null.
    EXPECT_EQ(FindLightByInstanceID(lit->GetGameObject().GetInstanceID()), nullptr);
    EXPECT_EQ(FindLightByInstanceID(kInstanceIDNone), nullptr);
}

// Counts its destruction so the last release can be seen.
class GIInputsCountedFalloffTable final : public SharedLightData::DorodInputLightFalloffTable
{
public:
    explicit GIInputsCountedFalloffTable(int& destroyed) : m_Destroyed(destroyed) {}
    ~GIInputsCountedFalloffTable() override { ++m_Destroyed; }

private:
    // Held by reference, because the count must still be readable after the table is gone; the int
    // has to outlive the table.
    int& m_Destroyed;
};

// Checks the count returned by each step and that the destructor runs at the last release, not
// before it.
TEST(GIFalloffTableTest, LastReleaseDestroysTheTable)
{
    int destroyed = 0;
    // Made with new because Release deletes it. The count starts at 1, so two AddRefs need three
    // Releases.
    auto* table = new GIInputsCountedFalloffTable(destroyed);
    // The other 14 values are zero, which gives SetData the full 16 floats it copies.
    const float values[16] = {1, 0.5f};
    table->SetData(values);
    EXPECT_EQ(table->GetData()[1], 0.5f);
    EXPECT_EQ(SharedLightData::DorodInputLightFalloffTable::AddRef(table), 2);
    EXPECT_EQ(SharedLightData::DorodInputLightFalloffTable::AddRef(table), 3);
    EXPECT_EQ(SharedLightData::DorodInputLightFalloffTable::Release(table), 2);
    EXPECT_EQ(SharedLightData::DorodInputLightFalloffTable::Release(table), 1);
    // Two releases have undone the two AddRefs, and the reference from construction still keeps
    // the table alive.
    EXPECT_EQ(destroyed, 0);
    // From here on the table is destroyed, so the test looks only at its own counter.
    EXPECT_EQ(SharedLightData::DorodInputLightFalloffTable::Release(table), 0);
    EXPECT_EQ(destroyed, 1);
}
} // namespace
