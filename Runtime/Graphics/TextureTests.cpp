// Textures as engine objects: ids and the texture lookup, sampler setters,
// quality and reload walks, the 2D texture's creation checks, its stored form
// under both readers, shared image data and its uploads on the recording
// device.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// ---- Fixture: engine classes, a null device behind the recording one -----------------

class TextureObjectTest : public testing::Test
{
protected:
    // The recording device is handed the null device in the initialiser list. Members are
    // constructed in declaration order, so null has to stay declared above recording, or recording
    // would be given an object whose lifetime has not begun.
    TextureObjectTest() : recording(null)
    {
        StartEngineClassesForTests();
        // The recording device becomes the current one before a test creates its first texture, so
        // its log covers the whole life of each texture, ids included.
        SetGfxDevice(&recording);
        savedMaxSize = GetGraphicsCaps().maxTextureSize;
        // Pinned so that the device-limit cases have fixed results on every machine: a side of
        // 8192 is too large, 4096 just fits. The old value is put back in the destructor because
        // the caps outlive the fixture.
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    ~TextureObjectTest() override
    {
        // Destroying a texture makes device calls such as FreeTextureID and DeleteTexture, so this
        // loop has to run while the recording device is still current, before
        // SetGfxDevice(nullptr) below.
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        // The texture quality is static state shared by all textures. Passing false stores the
        // value without walking the textures; this fixture's own are already gone here.
        Texture::SetTextureQuality(0, false);
        GetGraphicsCaps().maxTextureSize = savedMaxSize;
        SetGfxDevice(nullptr);
    }

    // The fixture owns what this returns and destroys it at the end of the test. A test that
    // destroys the texture itself must also take it out of objects, or it would be destroyed
    // twice.
    Texture2D* NewTexture(const char* name = "t")
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetName(name);
        objects.push_back(texture);
        return texture;
    }

    // Log lines of the recording device that start with call.
    std::vector<std::string> Calls(const std::string& call) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recording.GetLog())
        {
            // Matches a prefix, so call can be a bare name, which counts that call for all
            // textures, or run on into the arguments to pin one of them. Ending it with the comma
            // after the id keeps "tex 1" from matching "tex 12".
            if (line.compare(0, call.size(), call) == 0)
                lines.push_back(line);
        }
        return lines;
    }
    size_t CountCalls(const std::string& call) const { return Calls(call).size(); }

    GfxDeviceNull null;
    GfxDeviceRecording recording;
    std::vector<Object*> objects;
    int savedMaxSize = 0;
};

// DXT5: 4 x 4 blocks of 16 bytes.
const TextureFormat kTextureTestDXT5 = 12;
// ETC RGB 4 bits: 4 x 4 blocks of 8 bytes, decoded in software.
const TextureFormat kTextureTestETC = 34;

// Gives an id in the form the recording device logs it, for use inside the expected call strings.
std::string Tex(TextureID id)
{
    return "tex " + std::to_string(id.m_ID);
}

// ---- Ids, the lookup and the setters ----------------------------------------------------

TEST_F(TextureObjectTest, LookupKeepsTheFirstEntryAndForgetsReleasedTextures)
{
    Texture2D* a = NewTexture("a");
    Texture2D* b = NewTexture("b");
    EXPECT_TRUE(a->GetMainTextureID().IsValid());
    EXPECT_NE(a->GetMainTextureID(), b->GetMainTextureID());
    EXPECT_NE(a->GetMainTextureID(), a->GetSecondTextureID());

    const TextureID id = a->GetMainTextureID();
    // Having an id is not the same as being registered: a fresh texture cannot be found by its id
    // until it is registered, which here is done by hand and elsewhere by the upload.
    EXPECT_EQ(Texture::FindByTextureID(id), nullptr);
    Texture::RegisterTextureID(id, a);
    // The second registration under the same id must not replace the first, so the lookup below
    // still answers a.
    Texture::RegisterTextureID(id, b);
    EXPECT_EQ(Texture::FindByTextureID(id), a);

    // A released texture leaves the global properties that show it.
    ShaderPropertySheet& globals = GetGlobalShaderPropertySheet();
    const int32_t nameId = 0x7357;
    globals.SetTextureID(nameId, id, kTexDim2D);
    recording.ClearLog();
    // The texture is already called "a", so this call must log nothing. Only the real rename that
    // follows reaches the device, which is why the total for both calls is one.
    a->SetName("a");
    a->SetName("renamed");
    EXPECT_EQ(CountCalls("SetTextureName(" + Tex(id) + ", \"renamed\")"), 1u);
    EXPECT_EQ(CountCalls("SetTextureName"), 1u);

    recording.ClearLog();
    DestroyObjectHighLevel(a);
    // The texture a was created first and so sits at the front of the list. It was destroyed by
    // hand above and must leave the list before the fixture's destructor walks it.
    objects.erase(objects.begin());
    ShaderTextureValue value{};
    // Two outcomes are accepted: the property is gone from the sheet, or it is still there but no
    // longer holds a valid id.
    if (globals.FindTexture(nameId, value))
    {
        EXPECT_FALSE(value.textureID.IsValid());
    }
    EXPECT_EQ(Texture::FindByTextureID(id), nullptr);
    EXPECT_EQ(CountCalls("FreeTextureID(" + Tex(id)), 1u);
    // Returns false because the destruction has already taken the entry out, so there is nothing
    // left to unregister.
    EXPECT_FALSE(Texture::UnregisterTextureID(id));
}

// Runs each setter twice on one texture: first with the value a new texture already has, which
// must stay off the device, then with a different one, which must apply the sampler once. One
// texture serves all rows because each row changes a different setting.
TEST_F(TextureObjectTest, SettersApplyTheSamplerSettingsOnlyOnChange)
{
    Texture2D* t = NewTexture();
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // convert to it.
        void (*set)(Texture&, int);
        int sameValue;
        int newValue;
    };
    const Case cases[] = {
        {"filter", [](Texture& x, int v) { x.SetFilterMode(v); }, 1, 0},
        {"aniso", [](Texture& x, int v) { x.SetAnisoLevel(v); }, 1, 4},
        {"usage", [](Texture& x, int v) { x.SetUsageMode(v); }, 0, 2},
        {"colour space", [](Texture& x, int v) { x.SetStoredColorSpace(v); }, 0, 1},
    };
    for (const Case& c : cases)
    {
        recording.ClearLog();
        c.set(*t, c.sameValue);
        EXPECT_EQ(CountCalls("SetTextureParams"), 0u) << c.what;
        c.set(*t, c.newValue);
        EXPECT_EQ(CountCalls("SetTextureParams"), 1u) << c.what;
    }

    // Wrap modes: one value for all three axes, applied once.
    t->GetSettingsForWriting().m_WrapW = 1;
    // The direct write above makes W differ from 0 whatever U and V hold, so the setter has a
    // change to apply. Clearing the log after it leaves only the setter's own calls to count.
    recording.ClearLog();
    t->SetWrapMode(0);
    const GLTextureSettings& s = t->GetSettings();
    EXPECT_TRUE(s.m_WrapU == 0 && s.m_WrapV == 0 && s.m_WrapW == 0);
    EXPECT_EQ(CountCalls("SetTextureParams"), 1u);
    t->SetWrapMode(0);
    EXPECT_EQ(CountCalls("SetTextureParams"), 1u);
}

// Defined with the stored form below.
void ReadTextureStreamed(Texture2D& texture, const std::vector<uint8_t>& data);
// Declared here without default arguments; those come with the definition further down. Calls
// placed above that definition therefore have to pass all three arguments.
std::vector<uint8_t> SmallTextureBytes(int pixelBytes, int imageSize, const std::string& streamPath);

TEST_F(TextureObjectTest, CompletingAStreamedUploadWithoutARequest)
{
    LogCapture log;
    Texture2D* plain = NewTexture();
    // With no request queued the call reports false and does nothing else: no log line, and the
    // texture does not enter the lookup.
    EXPECT_FALSE(plain->CompleteStreamedUpload());
    EXPECT_EQ(Texture::FindByTextureID(plain->GetMainTextureID()), nullptr);
    EXPECT_EQ(log.Count(), 0u);

    // Pixels kept in a resource file: no image data is needed, and without
    // a queued request nothing reaches the device.
    Texture2D* streamed = NewTexture();
    // Zero pixel bytes are accepted here because the stored stream path is not empty. The same
    // 80-byte image size with no pixels and no path is refused in
    // ImageDataWhoseSizeDisagreesIsRefused.
    ReadTextureStreamed(*streamed, SmallTextureBytes(0, 80, "sharedassets0.resS"));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(streamed->GetStreamData().path, "sharedassets0.resS");
    EXPECT_EQ(streamed->GetStreamData().size, 80u);
    recording.ClearLog();
    // Waking up finds neither pixels nor a finished stream request. It must log the one error and
    // leave the texture without image data, without an upload and out of the lookup, rather than
    // send the device an empty image.
    streamed->AwakeAfterLoad(0);
    EXPECT_EQ(log.Count(LogType_Error,
                        "No texture data available. Please mark the texture readable or don't instantiate it."),
              1u);
    EXPECT_EQ(CountCalls("UploadTexture2D"), 0u);
    EXPECT_EQ(streamed->GetImageData(), nullptr);
    EXPECT_EQ(Texture::FindByTextureID(streamed->GetMainTextureID()), nullptr);
}

// Checks when the walks over all textures touch the device and when they must not. The two
// textures differ on purpose: a has a mip chain and can lose levels, b has a single level and goes
// up again at its full 8 x 8.
TEST_F(TextureObjectTest, QualityAndReloadWalksVisitEveryTextureOnce)
{
    Texture2D* a = NewTexture("a");
    Texture2D* b = NewTexture("b");
    ASSERT_TRUE(a->InitTexture(16, 16, kTexFormatRGBA32));
    ASSERT_TRUE(b->InitTexture(8, 8, kTexFormatRGBA32, 0));
    a->UploadTexture();
    b->UploadTexture();

    recording.ClearLog();
    // Quality 0 is already in force, so even with the reload argument set there is nothing to do.
    Texture::SetTextureQuality(0, true);
    EXPECT_TRUE(recording.GetLog().empty());
    // The value does change here, but false asks for no reload, so the device stays untouched
    // until the next call.
    Texture::SetTextureQuality(1, false);
    EXPECT_TRUE(recording.GetLog().empty());
    // Changes the value from 1 to 2 with the reload on: each texture is deleted and uploaded
    // exactly once. A second upload of either would mean the walk met it twice, for instance
    // through both of its ids.
    Texture::SetTextureQuality(2, true);
    for (Texture2D* t : {a, b})
    {
        EXPECT_EQ(CountCalls("DeleteTexture(" + Tex(t->GetMainTextureID())), 1u);
        EXPECT_EQ(CountCalls("UploadTexture2D(" + Tex(t->GetMainTextureID()) + ","), 1u);
    }
    // 16 x 16 skips one level only: 8 pixels a side is the floor.
    EXPECT_NE(Calls("UploadTexture2D(" + Tex(a->GetMainTextureID()) + ",")[0].find(", 8, 8, "), std::string::npos);

    recording.ClearLog();
    Texture::ReloadAllTextures(true, true, false);
    for (Texture2D* t : {a, b})
        EXPECT_EQ(CountCalls("UploadTexture2D(" + Tex(t->GetMainTextureID()) + ","), 1u);
    recording.ClearLog();
    // With these arguments the walk uploads nothing, and afterwards the textures can no longer be
    // found by id.
    Texture::ReloadAllTextures(true, false, true);
    EXPECT_EQ(CountCalls("UploadTexture2D"), 0u);
    EXPECT_EQ(Texture::FindByTextureID(a->GetMainTextureID()), nullptr);
}

TEST_F(TextureObjectTest, AnisotropicModeChangeReappliesEveryTexture)
{
    const int saved = GetAnisotropicTexturesMode();
    Texture2D* a = NewTexture("a");
    Texture2D* b = NewTexture("b");
    // Starts from a known state: the mode is set to the value it already has, with the second
    // argument true. The log is cleared afterwards, so only the change below is counted.
    Texture::SetAnisotropicTexturesMode(saved, true);
    // Picks a mode that is sure to differ from the saved one: 1 when that is 2, otherwise 2.
    // Without a real change the next call would have nothing to reapply.
    const int other = saved == 2 ? 1 : 2;
    recording.ClearLog();
    Texture::SetAnisotropicTexturesMode(other);
    EXPECT_EQ(CountCalls("SetTextureParams(" + Tex(a->GetMainTextureID())), 1u);
    EXPECT_EQ(CountCalls("SetTextureParams(" + Tex(b->GetMainTextureID())), 1u);
    recording.ClearLog();
    Texture::SetAnisotropicTexturesMode(other);
    EXPECT_EQ(CountCalls("SetTextureParams"), 0u);
    // The mode is global and the fixture's destructor does not restore it, so each test that
    // changes it has to put it back.
    Texture::SetAnisotropicTexturesMode(saved, true);
}

// A quality level applied through the settings object reaches the texture
// settings: the anisotropy first (every texture's sampler again), then the mip
// limit (every texture uploaded again at the smaller size).
TEST_F(TextureObjectTest, AnAppliedQualityLevelSetsTheAnisotropyAndThenTheMipLimit)
{
    const int savedAniso = GetAnisotropicTexturesMode();
    Texture2D* a = NewTexture("a");
    ASSERT_TRUE(a->InitTexture(16, 16, kTexFormatRGBA32));
    a->UploadTexture();
    QualitySettings settings(kMemDefault, kCreateObjectDefault);
    settings.Reset();
    QualitySetting& level = settings.GetCurrentWritable();
    // Both values written to the level differ from what is in force, so ApplySettings has two
    // changes to push: another anisotropy mode, and quality 1 where the fixture starts from 0.
    level.anisotropicTextures = savedAniso == 2 ? 1 : 2;
    level.textureQuality = 1;

    recording.ClearLog();
    settings.ApplySettings();
    EXPECT_EQ(GetAnisotropicTexturesMode(), level.anisotropicTextures);
    EXPECT_EQ(Texture::GetTextureQuality(), 1);
    const std::vector<std::string>& log = recording.GetLog();
    const std::string id = Tex(a->GetMainTextureID());
    // Finds the first sampler call for this texture. An upload logs SetTextureParams as well, so
    // the mere presence of the line proves nothing; it has to come before the delete that starts
    // the reload.
    const auto params = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.rfind("SetTextureParams(" + id, 0) == 0;
    });
    const auto deleted = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.rfind("DeleteTexture(" + id, 0) == 0;
    });
    ASSERT_NE(params, log.end());
    ASSERT_NE(deleted, log.end());
    // Both iterators point into the same log vector, so comparing them compares the order in which
    // the calls were made.
    EXPECT_LT(params, deleted);
    const std::vector<std::string> uploads = Calls("UploadTexture2D(" + id + ",");
    ASSERT_EQ(uploads.size(), 1u);
    // At quality 1 the 16 x 16 texture drops one level and arrives as 8 x 8.
    EXPECT_NE(uploads[0].find(", 8, 8, "), std::string::npos) << uploads[0];

    Texture::SetAnisotropicTexturesMode(savedAniso, true);
}

TEST_F(TextureObjectTest, ShaderTextureSourceReadsTheTexture)
{
    Texture2D* t = NewTexture();
    ASSERT_TRUE(t->InitTexture(64, 32, kTexFormatRGBA32, 0));
    t->SetUsageMode(2);
    // Sets the colour space without a sampler call. The source filled below has to pick up the
    // stored value all the same.
    t->SetStoredColorSpaceNoApply(1);
    ShaderTextureSource source;
    t->FillShaderTextureSource(source);
    EXPECT_EQ(source.textureID, t->GetMainTextureID());
    EXPECT_EQ(source.resolvedTextureID, t->GetTextureID());
    EXPECT_EQ(source.dimension, kTexDim2D);
    EXPECT_TRUE(source.dataWidth == 64 && source.dataHeight == 32 && source.gpuWidth == 64 && source.gpuHeight == 32);
    // The texel size is one over the side in pixels. Here data and device sizes agree; the test
    // with 30 x 30 compressed textures shows that the data size is the one that counts.
    EXPECT_FLOAT_EQ(source.texelSizeX, 1.0f / 64);
    EXPECT_FLOAT_EQ(source.texelSizeY, 1.0f / 32);
    EXPECT_EQ(source.usageMode, 2);
    EXPECT_EQ(source.storedColorSpace, 1);
    EXPECT_FALSE(source.bindingBlocked);
}

// ---- InitTexture ---------------------------------------------------------------------

// ---- Creation from scripts -----------------------------------------------------------

std::vector<std::pair<ScriptingExceptionKind, std::string>> g_TextureScriptRaises;

// Takes the place of the scripting runtime's raiser. It records the exception and returns, so the
// creation code carries on after the raise and still has to hand back null and clean up.
void RecordTextureScriptRaise(ScriptingExceptionKind kind, const char* message)
{
    g_TextureScriptRaises.push_back({kind, message});
}

// Counts the textures known to the object registry. Comparing the count before and after a refused
// creation shows a half-made texture that no pointer leads to any more.
size_t CountRegisteredTexture2Ds()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Texture2D>(), textures, false);
    return textures.size();
}

// Refused arguments raise the one script error after InitTexture logged its
// reason, and leave no texture behind; accepted ones give a registered,
// uploaded texture with its chain and colour space. The internal call
// reaches the same path.
TEST_F(TextureObjectTest, ScriptCreationRaisesForInvalidParametersAndLeavesNothingBehind)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Support for formats 17 and 20 is fixed for the test so the table holds on any device: 17
    // must be refused as unsupported, while 20 must get past that check so that its row fails on
    // size alone.
    const bool savedHalf = caps.supportsTextureFormat[17], savedFloat = caps.supportsTextureFormat[20];
    caps.supportsTextureFormat[17] = false;
    caps.supportsTextureFormat[20] = true;
    SetScriptingExceptionRaiser(&RecordTextureScriptRaise);
    struct Case
    {
        int width, height, format;
        bool mipChain, linear;
        const char* logged; // InitTexture's reason; null when none (or accepted)
        bool accepted;
        int mipCount, colorSpace;
    };
    // For the accepted rows, 4 x 4 with a chain has the levels 4, 2 and 1, hence a mip count of 3,
    // and linear false gives colour space 1. The 8 x 2 row asks for no chain and for linear, hence
    // 1 level and colour space 0.
    const Case cases[] = {
        {16385, 4, kTexFormatRGBA32, false, false, "Texture has out of range width / height", false, 0, 0},
        {4, -2, kTexFormatRGBA32, false, false, "Texture has out of range width / height", false, 0, 0},
        {4, 4, 0, false, false, "TextureFormat is invalid!", false, 0, 0},
        {4, 4, 29, true, false, "TextureFormat is invalid!", false, 0, 0},
        {4, 4, 17, false, true, "TextureFormat 17 is not supported on this platform", false, 0, 0},
        // 16384 x 16384 RGBAFloat is 4 GiB: past 32 bits.
        {16384, 16384, 20, false, false, nullptr, false, 0, 0},
        {4, 4, kTexFormatRGBA32, true, false, nullptr, true, 3, 1},
        {8, 2, kTexFormatAlpha8, false, true, nullptr, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " format " +
                     std::to_string(c.format));
        g_TextureScriptRaises.clear();
        const size_t before = CountRegisteredTexture2Ds();
        LogCapture log;
        Texture2D* texture = CreateTexture2DFromScript(nullptr, c.width, c.height, c.format, c.mipChain, c.linear, nullptr);
        if (!c.accepted)
        {
            EXPECT_EQ(texture, nullptr);
            ASSERT_EQ(g_TextureScriptRaises.size(), 1u);
            EXPECT_EQ(g_TextureScriptRaises[0].first, kScriptingDorodException);
            EXPECT_EQ(g_TextureScriptRaises[0].second, "Failed to create texture because of invalid parameters.");
            EXPECT_EQ(CountRegisteredTexture2Ds(), before);
            if (c.logged != nullptr)
            {
                EXPECT_EQ(log.Count(LogType_Error, c.logged), 1u);
            }
            continue;
        }
        ASSERT_NE(texture, nullptr);
        // Handed to the fixture, because creation from script does not go through NewTexture and
        // nothing else here would destroy it.
        objects.push_back(texture);
        EXPECT_TRUE(g_TextureScriptRaises.empty());
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(CountRegisteredTexture2Ds(), before + 1);
        EXPECT_EQ(texture->GetMipmapCount(), c.mipCount);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_EQ(Texture::FindByTextureID(texture->GetMainTextureID()), texture);
    }

    // The internal calls have to be registered before the name below can be resolved.
    RegisterInternalCalls_Textures();
    // The resolved pointer is untyped and the cast is not checked, so this signature has to match
    // the registered function exactly. The two flags travel as 32-bit integers, not as bool.
    typedef void (*CreateNative)(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, int32_t, void*);
    const auto create = reinterpret_cast<CreateNative>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Texture2D::Internal_Create")));
    ASSERT_NE(create, nullptr);
    g_TextureScriptRaises.clear();
    const size_t before = CountRegisteredTexture2Ds();
    {
        LogCapture log;
        create(nullptr, 4, 4, 0, 1, 0, nullptr);
    }
    ASSERT_EQ(g_TextureScriptRaises.size(), 1u);
    EXPECT_EQ(CountRegisteredTexture2Ds(), before);
    create(nullptr, 2, 2, kTexFormatRGBA32, 0, 0, nullptr);
    EXPECT_EQ(CountRegisteredTexture2Ds(), before + 1);
    // Still the one raise from the refused call above: the accepted creation added none.
    EXPECT_EQ(g_TextureScriptRaises.size(), 1u);
    // The internal call returns nothing, so the texture it made can only be reached through the
    // registry. Textures already in objects are skipped, since listing one twice would have it
    // destroyed twice.
    dynamic_array<Object*> all(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Texture2D>(), all, false);
    for (Object* object : all)
    {
        if (std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }

    SetScriptingExceptionRaiser(nullptr);
    caps.supportsTextureFormat[17] = savedHalf;
    caps.supportsTextureFormat[20] = savedFloat;
}

TEST_F(TextureObjectTest, InitTextureChecks)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedHalf = caps.supportsTextureFormat[17];
    caps.supportsTextureFormat[17] = false;
    struct Case
    {
        int width, height, format, imageCount;
        bool accepted;
        const char* message;
    };
    // The rows sit on both sides of each limit: 16384 is the largest side accepted and 16385 the
    // first refused. In the last row one image would be 1 GiB and fit, but five make 5 GiB, over
    // the 4 GiB that 32 bits can count.
    const Case cases[] = {
        {16385, 1, kTexFormatAlpha8, 1, false, "Texture has out of range width / height"},
        {1, 16385, kTexFormatAlpha8, 1, false, "Texture has out of range width / height"},
        {-1, 4, kTexFormatAlpha8, 1, false, "Texture has out of range width / height"},
        {16384, 1, kTexFormatAlpha8, 1, true, nullptr},
        {4, 4, 0, 1, false, "TextureFormat is invalid!"},
        {4, 4, 28, 1, false, "TextureFormat is invalid!"},
        {4, 4, 64, 1, false, "TextureFormat is invalid!"},
        {4, 4, 17, 1, false, "TextureFormat 17 is not supported on this platform"},
        {4, 4, kTexFormatRGBA32, 0, false, "Texture has out of range image count"},
        // 16384 x 16384 x 4 bytes x 5 images does not fit 32 bits: refused silently.
        {16384, 16384, kTexFormatRGBA32, 5, false, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Texture2D* t = NewTexture();
        EXPECT_EQ(t->InitTexture(c.width, c.height, c.format, 0, c.imageCount, 1), c.accepted) << c.width;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.message;
            // The error has to carry the id of the texture it is about, so that a log reader can
            // be led to the object.
            EXPECT_EQ(log.Entries()[0].instanceID, t->GetInstanceID());
        }
        else
            EXPECT_EQ(log.Count(), 0u) << c.width;
        if (!c.accepted)
        {
            EXPECT_EQ(t->GetImageData(), nullptr);
        }
        // Each row gets a fresh texture and destroys it at once. It is the last one added, so
        // pop_back takes out the right entry.
        DestroyObjectHighLevel(t);
        objects.pop_back();
    }
    caps.supportsTextureFormat[17] = savedHalf;

    Texture2D* t = NewTexture();
    // Asking for 20 levels of a texture that can only have 5 gives a single level and not a
    // clamped chain, whereas -1 below asks for the full chain: 16, 8, 4, 2, 1.
    ASSERT_TRUE(t->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, 20));
    EXPECT_EQ(t->GetMipmapCount(), 1);
    ASSERT_TRUE(t->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1));
    EXPECT_EQ(t->GetMipmapCount(), 5);
    ASSERT_NE(t->GetImageData(), nullptr);
    EXPECT_EQ(t->GetImageData()->imageSize, uint64_t(4 * (256 + 64 + 16 + 4 + 1)));
    // New pixels are filled with 0xCD; the copy test further down relies on the same value.
    EXPECT_EQ(t->GetImageData()->GetImageData()[0], 0xCD);
    // Levels asked for without the mip flag: the pixels hold one level, so
    // the texture claims one.
    ASSERT_TRUE(t->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 5));
    EXPECT_EQ(t->GetMipmapCount(), 1);
    EXPECT_EQ(t->GetImageData()->imageSize, 1024u);
    // The no-fill flag alone does not ask for mips, so even -1 yields one level of 16 x 16 x 4 =
    // 1024 bytes.
    ASSERT_TRUE(t->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kNoFillMask, 1, -1));
    EXPECT_EQ(t->GetMipmapCount(), 1);
    EXPECT_EQ(t->GetImageData()->imageSize, 1024u);
}

// ---- Stored form ------------------------------------------------------------------------

// Little-endian stream building, independent of the writer.
struct TextureBytes
{
    std::vector<uint8_t> data;
    // Copies the value in the host's byte order, which gives the little-endian stream on a
    // little-endian host. Each method returns the builder itself so that fields can be chained in
    // stored order.
    TextureBytes& I32(int32_t value)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        data.insert(data.end(), raw, raw + 4);
        return *this;
    }
    // Stores the float's bit pattern unchanged, so -0.5 reads back as exactly -0.5 and can be
    // compared with ==.
    TextureBytes& F32(float value)
    {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(bits);
    }
    TextureBytes& Raw(std::vector<uint8_t> bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Pads with zeros to the next multiple of four, counted from the start of the data. The name
    // "t" takes 4 length bytes and 1 character, so 3 zeros follow and the next field starts at
    // byte 8.
    TextureBytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

// A 4 x 4 RGBA32 texture with two mips named "t"; pixelBytes of image data
// (80 describes it exactly).
std::vector<uint8_t> SmallTextureBytes(int pixelBytes, int imageSize = 80, const std::string& streamPath = "")
{
    TextureBytes b;
    b.I32(1).Raw({'t'}).Align();
    // Width, height, image size, format and mip count. For 4 x 4 RGBA32 with two levels the right
    // size is 4 x (16 + 4) = 80; it is a separate argument from pixelBytes so that tests can make
    // the two disagree.
    b.I32(4).I32(4).I32(imageSize).I32(kTexFormatRGBA32).I32(2);
    b.Raw({0}).Align();                                     // not readable
    b.I32(1).I32(2);                                        // one image, dimension 2
    b.I32(2).I32(3).F32(-0.5f).I32(1).I32(2).I32(0);        // sampler settings
    b.I32(0).I32(1);                                        // usage mode, colour space
    b.I32(pixelBytes);
    // Each byte holds its own index, so a read that starts at the wrong place or stops early shows
    // in the values. ExpectSmallTexture looks at the last one, where byte 79 must be 79.
    for (int i = 0; i < pixelBytes; ++i)
        b.data.push_back(uint8_t(i));
    b.Align();
    // The stream size is 80 only when a path is given. Without one, size and path length are both
    // 0 and the pixels have to be in the data itself.
    b.I32(0).I32(streamPath.empty() ? 0 : 80).I32(int32_t(streamPath.size())); // stream data
    b.Raw(std::vector<uint8_t>(streamPath.begin(), streamPath.end())).Align();
    return b.data;
}

std::vector<uint8_t> WriteTexture(Texture2D& texture)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    static_cast<Object&>(texture).VirtualRedirectTransfer(writer);
    // The writer is cached, so it must be completed before the bytes are copied out; until then
    // part of the data may not have reached the sink.
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// This reader gets no description of the layout. It takes the fields in the order in which the
// texture transfers them, so the data must be in the current form.
void ReadTextureStreamed(Texture2D& texture, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, data.size());
    static_cast<Object&>(texture).VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// This reader is given a type tree that describes the stored data and matches fields by it, which
// lets it take older layouts. The tree has to describe exactly these bytes; flags can add byte
// swapping.
void ReadTextureTolerantly(Texture2D& texture, const TypeTree& tree, const std::vector<uint8_t>& data,
                           uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(flags, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    static_cast<Object&>(texture).VirtualRedirectTransfer(reader);
    reader.End();
}

void ExpectSmallTexture(const Texture2D& t)
{
    EXPECT_STREQ(t.GetName(), "t");
    EXPECT_TRUE(t.GetDataWidth() == 4 && t.GetDataHeight() == 4);
    EXPECT_EQ(t.GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(t.GetMipmapCount(), 2);
    EXPECT_FALSE(t.IsReadable());
    EXPECT_EQ(t.GetImageCount(), 1);
    const GLTextureSettings& s = t.GetSettings();
    EXPECT_TRUE(s.m_FilterMode == 2 && s.m_Aniso == 3 && s.m_MipBias == -0.5f && s.m_WrapU == 1 && s.m_WrapV == 2);
    EXPECT_EQ(t.GetStoredColorSpace(), 1);
    // ASSERT leaves only this helper, not the calling test, but it keeps the pixel check below
    // from going through a null pointer.
    ASSERT_NE(t.GetImageData(), nullptr);
    ASSERT_TRUE(t.GetImageData()->HasPixels());
    EXPECT_EQ(t.GetImageData()->GetImageData()[79], 79);
}

TEST_F(TextureObjectTest, StoredFormReadByBothReadersAndWrittenBackIdentically)
{
    const std::vector<uint8_t> golden = SmallTextureBytes(80);
    // The texture starts out with another name than the stored "t", so the name check proves that
    // the name came from the data.
    Texture2D* streamed = NewTexture("x");
    ReadTextureStreamed(*streamed, golden);
    ExpectSmallTexture(*streamed);
    // Byte for byte the same, padding included. As the expected bytes were built without the
    // writer, this catches a mistake that reader and writer share.
    EXPECT_EQ(WriteTexture(*streamed), golden);

    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // Running the texture's own transfer through the generator records the layout of its fields;
    // the tolerant reader then uses that tree for the hand-built bytes.
    static_cast<Object*>(streamed)->VirtualRedirectTransfer(generator);
    Texture2D* tolerant = NewTexture("y");
    ReadTextureTolerantly(*tolerant, tree, golden);
    ExpectSmallTexture(*tolerant);
    EXPECT_EQ(WriteTexture(*tolerant), golden);

    // The remapper sees no fields of the texture's own.
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
}

TEST_F(TextureObjectTest, ImageDataWhoseSizeDisagreesIsRefused)
{
    TypeTree tree;
    {
        // The tree is made once from an empty texture and used for all rows, because they differ
        // in their amounts of data and not in their fields.
        Texture2D* shape = NewTexture();
        TypeTreeGenerator generator(0, tree);
        static_cast<Object*>(shape)->VirtualRedirectTransfer(generator);
    }
    struct Case
    {
        const char* what;
        int pixelBytes;
        int imageSize;
        size_t cut; // bytes cut from the end
    };
    // In the fourth row the two sizes agree with each other at 16, yet two levels need 80, so
    // comparing them alone would not catch it. In the last row 60 bytes are cut: the 12 bytes of
    // stream data and then 48 of the 80 pixel bytes, which leaves 32.
    const Case cases[] = {
        {"short", 79, 80, 0},
        {"long", 81, 80, 0},
        {"none without stream data", 0, 80, 0},
        {"image size below its chain", 16, 16, 0},
        {"data ending inside the pixels", 80, 80, 60},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data = SmallTextureBytes(c.pixelBytes, c.imageSize);
        data.resize(data.size() - c.cut);
        for (int tolerant = 0; tolerant < 2; ++tolerant)
        {
            LogCapture log;
            Texture2D* t = NewTexture();
            if (tolerant)
                ReadTextureTolerantly(*t, tree, data);
            else
                ReadTextureStreamed(*t, data);
            EXPECT_TRUE(log.Contains(LogType_Error, "Texture2D 't'")) << c.what << tolerant;
            // Refused data must leave no image data at all, not a partly filled block, so that the
            // wake-up below has nothing to upload.
            EXPECT_EQ(t->GetImageData(), nullptr) << c.what << tolerant;
            recording.ClearLog();
            t->AwakeAfterLoad(0);
            EXPECT_EQ(CountCalls("UploadTexture2D"), 0u) << c.what;
        }
    }
}

// Version 1 stored a mip flag instead of the count; big-endian data is
// written here with its numbers swapped by hand.
struct OldTexture2DHolder
{
    // Presents the holder as a Texture2D, so that the tree generated from it stands for a stored
    // Texture2D and can be read into a real one.
    const TypeRecord* GetType() const { return TypeOf<Texture2D>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        core::string name(kMemString);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        // The field that differs between the versions: version 1 has a one-byte flag here, later
        // data a 32-bit count. The name and type recorded in the tree tell the reader which one it
        // has.
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        // The generator only needs the pixel block recorded as a field, while the writer has to
        // store a count and then the bytes. The choice is made at compile time because the two
        // branches call different functions.
        if constexpr (std::is_same_v<T, TypeTreeGenerator>)
            transfer.TransferTypelessData("image data", kHideInEditorMask);
        else
        {
            // The stored count is a field of its own and not pixels.size(). The big-endian test
            // needs this: it stores a swapped count in front of the true number of bytes.
            transfer.TransferTypelessDataSize(storedCount);
            transfer.TransferTypelessData(int32_t(pixels.size()), pixels.data());
        }
    }
    int version = 1;
    int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 1, storedCount = 0;
    bool mipMap = false, readable = true;
    std::vector<uint8_t> pixels;
};

// Makes the tree and the bytes from the same holder, so they agree on version and fields. The
// flags go only to the reader; the bytes are written as the holder has them.
void ReadOldTexture(OldTexture2DHolder& holder, Texture2D& texture, uint32_t flags = 0)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(holder);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    holder.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    ReadTextureTolerantly(texture, tree, std::vector<uint8_t>(bytes.begin(), bytes.end()), flags);
}

TEST_F(TextureObjectTest, VersionOneMipFlagBecomesTheChainOfTheCompatibleSize)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int savedNpot = caps.npotSupport;
    // 100 x 60: the chain of 100 x 60 itself with full support, of 128 x 64 without.
    const std::pair<int, int> cases[] = {{2, 7}, {0, 8}};
    // The chain of 100 x 60 follows its longer side: 100, 50, 25, 12, 6, 3, 1 makes 7 levels.
    // Rounded up to 128 x 64 it is 128, 64, 32, 16, 8, 4, 2, 1, which makes 8.
    for (const auto& [npot, expected] : cases)
    {
        caps.npotSupport = npot;
        OldTexture2DHolder old;
        old.width = 100;
        old.height = 60;
        old.format = kTexFormatAlpha8;
        old.mipMap = true;
        // The image size is worked out for the expected number of levels. If the reader arrived at
        // another count, its size check would fail and the error would show in the log count
        // below.
        old.imageSize = int32_t(CalculateMipChainSize(100, 60, kTexFormatAlpha8, expected));
        old.storedCount = old.imageSize;
        old.pixels.assign(size_t(old.imageSize), 7);
        Texture2D* t = NewTexture();
        LogCapture log;
        ReadOldTexture(old, *t);
        EXPECT_EQ(t->GetMipmapCount(), expected) << npot;
        EXPECT_EQ(log.Count(), 0u) << npot;
        ASSERT_NE(t->GetImageData(), nullptr);
        EXPECT_EQ(t->GetImageData()->mipCount, expected);
    }
    caps.npotSupport = savedNpot;

    // With the flag off, the texture has the single 4 x 4 level of 16 bytes.
    OldTexture2DHolder flat;
    flat.width = flat.height = 4;
    flat.format = kTexFormatAlpha8;
    flat.imageSize = flat.storedCount = 16;
    flat.pixels.assign(16, 1);
    Texture2D* t = NewTexture();
    ReadOldTexture(flat, *t);
    EXPECT_EQ(t->GetMipmapCount(), 1);
}

// Turns a number around so that a plain little-endian write leaves it in big-endian order: 2
// becomes 0x02000000 and is stored as the bytes 0, 0, 0, 2.
int32_t SwapWord(int32_t value)
{
    return int32_t(__builtin_bswap32(uint32_t(value)));
}

TEST_F(TextureObjectTest, BigEndianDataIsSwappedByTheTolerantReader)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> stored;
        std::vector<uint8_t> expected;
    };
    // One 2 x 1 level of each: 16-bit units for ARGB4444, RGB565 and
    // RGBA4444, 32-bit units for ARGBFloat, RGBA32 left alone.
    std::vector<uint8_t> floats(32), floatsSwapped(32);
    for (int i = 0; i < 32; ++i)
    {
        floats[size_t(i)] = uint8_t(i);
        // Mirrors each index within its group of four: for i = 5 the group starts at 4, and 4 + 3
        // - 1 gives 6. Bytes 4, 5, 6, 7 thus become 7, 6, 5, 4.
        floatsSwapped[size_t(i)] = uint8_t((i / 4) * 4 + 3 - i % 4);
    }
    const Case cases[] = {
        {kTexFormatARGB4444, {1, 2, 3, 4}, {2, 1, 4, 3}},
        {kTexFormatRGB565, {1, 2, 3, 4}, {2, 1, 4, 3}},
        {kTexFormatRGBA4444, {1, 2, 3, 4}, {2, 1, 4, 3}},
        {kTexFormatARGBFloat, floats, floatsSwapped},
        {kTexFormatRGBA32, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        OldTexture2DHolder stored;
        // Selects the layout with the mip count, whose 32-bit value can be swapped like the other
        // numbers. The readable flag is a single byte and needs no swapping.
        stored.version = 2;
        stored.width = SwapWord(2);
        stored.height = SwapWord(1);
        stored.format = SwapWord(c.format);
        stored.mipCount = SwapWord(1);
        stored.imageCount = SwapWord(1);
        stored.imageSize = SwapWord(int32_t(c.stored.size()));
        // Swapped only in the stored number; the pixel vector keeps its real length, so the right
        // number of bytes still follows.
        stored.storedCount = SwapWord(int32_t(c.stored.size()));
        stored.pixels = c.stored;
        Texture2D* t = NewTexture();
        LogCapture log;
        // The swap flag has to reach both the numbers and the pixels. Were the numbers left as
        // stored, the sizes would not match and the texture would get no image data.
        ReadOldTexture(stored, *t, kSwapEndianess);
        EXPECT_EQ(log.Count(), 0u) << c.format;
        ASSERT_NE(t->GetImageData(), nullptr) << c.format;
        ASSERT_EQ(t->GetDataWidth(), 2);
        const uint8_t* p = t->GetImageData()->GetImageData();
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.expected.size()), c.expected) << c.format;
    }
}

// ---- Image data and uploads -----------------------------------------------------------------

TEST_F(TextureObjectTest, UploadsGoThroughTheDeviceAndReleaseTheirReference)
{
    Texture2D* t = NewTexture("ship");
    ASSERT_TRUE(t->InitTexture(16, 8, kTexFormatRGBA32));
    recording.ClearLog();
    t->UploadTexture();
    const std::vector<std::string> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    // id, dimension, data, size (mip chain of 16 x 8: 512+128+32+8+4 bytes), 16 x 8,
    // the linear graphics format, all five levels, flags 3 (readable), colour space 0.
    const std::string expected = "UploadTexture2D(" + Tex(t->GetMainTextureID()) + ", 2, ptr, " +
                                 std::to_string(4 * (128 + 32 + 8 + 2 + 1)) + ", 16, 8, " +
                                 std::to_string(int(GetGraphicsFormat(kTexFormatRGBA32, false))) + ", 5, 3, 0)";
    EXPECT_EQ(uploads[0], expected);
    // One release for the one upload: the device call takes a reference to the shared pixels and
    // gives it back when it is done with them.
    EXPECT_EQ(CountCalls("ReleaseSharedTextureData"), 1u);
    EXPECT_EQ(CountCalls("SetTextureName(" + Tex(t->GetMainTextureID()) + ", \"ship\")"), 1u);
    EXPECT_EQ(CountCalls("SetTextureParams(" + Tex(t->GetMainTextureID())), 1u);
    EXPECT_EQ(Texture::FindByTextureID(t->GetMainTextureID()), t);
    EXPECT_TRUE(t->IsUploaded());
    // Every reference the upload took is gone again.
    EXPECT_EQ(t->GetImageData()->GetRefCount(), 1);

    // Not readable: the pixels are dropped after the upload, flags 1.
    Texture2D* hidden = NewTexture();
    ASSERT_TRUE(hidden->InitTexture(4, 4, kTexFormatRGBA32, 0));
    hidden->SetIsReadable(false);
    recording.ClearLog();
    hidden->UploadTexture();
    ASSERT_EQ(CountCalls("UploadTexture2D"), 1u);
    // One level, flags 1, colour space 0. The readable texture above was sent with flags 3.
    EXPECT_NE(Calls("UploadTexture2D")[0].find(", 1, 1, 0"), std::string::npos);
    EXPECT_EQ(hidden->GetImageData(), nullptr);
    LogCapture log;
    // The first upload dropped the pixels, so a second has nothing to send and has to log an error
    // instead.
    hidden->UploadTexture();
    EXPECT_EQ(log.Count(LogType_Error, "No texture data available to upload"), 1u);
}

TEST_F(TextureObjectTest, MipSkipAndDeviceLimits)
{
    struct Case
    {
        int width, height, flags, quality;
        std::string expected; // size, width, height, format, levels after the data pointer
    };
    const std::string argb = std::to_string(int(GetGraphicsFormat(kTexFormatARGB32, false)));
    const std::string alpha = std::to_string(int(GetGraphicsFormat(kTexFormatAlpha8, false)));
    // The skip halves both sides per level, up to the quality value: 256 at quality 2 becomes 64,
    // with 7 levels left of 9. The device limit works the same way even at quality 0: 8192 x 8
    // becomes 4096 x 4, with 13 levels left of 14.
    const Case cases[] = {
        // Quality 2: 256 x 256 reaches the device as 64 x 64 with two fewer levels.
        {256, 256, Texture2D::kMipmapMask, 2, std::to_string(CalculateMipChainSize(64, 64, 1)) + ", 64, 64, " + alpha + ", 7"},
        // Never below 8 a side: 16 x 16 skips one level.
        {16, 16, Texture2D::kMipmapMask, 2, std::to_string(CalculateMipChainSize(8, 8, 1)) + ", 8, 8, " + alpha + ", 4"},
        // Without mips nothing is skipped.
        {256, 256, 0, 2, "65536, 256, 256, " + alpha + ", 1"},
        // Above the device's 4096 with levels: skipped down to 4096.
        {8192, 8, Texture2D::kMipmapMask, 0, std::to_string(CalculateMipChainSize(4096, 4, 1)) + ", 4096, 4, " + alpha + ", 13"},
        // Above it without levels: the 1 x 1 placeholder.
        {8192, 1, 0, 0, "4, 1, 1, " + argb + ", 1"},
    };
    for (const Case& c : cases)
    {
        // Set before the texture is uploaded and without a reload, so the textures of earlier
        // rows, which the fixture still holds, are not sent again.
        Texture::SetTextureQuality(c.quality, false);
        Texture2D* t = NewTexture();
        ASSERT_TRUE(t->InitTexture(c.width, c.height, kTexFormatAlpha8, c.flags));
        recording.ClearLog();
        t->UploadTexture();
        const std::vector<std::string> uploads = Calls("UploadTexture2D");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_NE(uploads[0].find("ptr, " + c.expected + ", "), std::string::npos) << uploads[0];
    }
}

TEST_F(TextureObjectTest, SharedImageDataIsCopiedBeforeItChanges)
{
    Texture2D* t = NewTexture();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0));
    const TextureImageData* original = t->GetImageData();
    // An upload still in flight holds a reference (as the threaded device
    // does until the render thread has run it).
    const_cast<TextureImageData*>(original)->AddRefThreadSafe();
    // Two references are held at this point, the texture's and the one added above. Writing in
    // place would change pixels that an upload may still be reading, so the texture must move to a
    // copy of its own.
    TextureImageData* writable = t->GetImageDataForWriting();
    ASSERT_NE(writable, nullptr);
    EXPECT_NE(writable, original);
    writable->GetImageData()[0] = 0x11;
    EXPECT_EQ(original->GetImageData()[0], 0xCD);
    // The texture has given up its reference to the old block, so only the one added by this test
    // remains; the copy belongs to the texture alone.
    EXPECT_EQ(original->GetRefCount(), 1);
    EXPECT_EQ(writable->GetRefCount(), 1);
    // Sole owner: no further copy.
    EXPECT_EQ(t->GetImageDataForWriting(), writable);
    // Gives back the reference added by hand, through the same device call that ends an upload.
    // The old block must not be touched after this.
    GetGfxDevice()->ReleaseSharedTextureData(const_cast<TextureImageData*>(original));
}

TEST_F(TextureObjectTest, CompressedSidesOffTheBlockGridUploadPaddedAndConvertedCopies)
{
    const std::string rgba = std::to_string(int(GetGraphicsFormat(kTexFormatRGBA32, false)));
    for (const TextureFormat format : {kTextureTestDXT5, kTextureTestETC})
    {
        Texture2D* t = NewTexture();
        // 30 is not a multiple of the block side of 4. Eight blocks are needed to cover it, so the
        // image on the device is 32 x 32.
        ASSERT_TRUE(t->InitTexture(30, 30, format, 0));
        TextureImageData* data = t->GetImageDataForWriting();
        ASSERT_NE(data, nullptr);
        std::memset(data->GetImageData(), 0x5A, size_t(data->imageSize));
        recording.ClearLog();
        t->UploadTexture();
        const std::vector<std::string> uploads = Calls("UploadTexture2D");
        // The padded size counts whole blocks: 8 x 8 = 64 of them, which is 1024 bytes for DXT5 at
        // 16 bytes each and 512 for ETC at 8.
        const std::string padded = "ptr, " + std::to_string(CalculateLevelSize(32, 32, format)) + ", 32, 32, " +
                                   std::to_string(int(GetGraphicsFormat(format, false))) + ", 1, ";
        if (format == kTextureTestETC)
        {
            // ETC decodes here: the main id takes the RGBA32 copy scaled from
            // the data, the second id the padded blocks, and binds the latter.
            ASSERT_EQ(uploads.size(), 2u);
            EXPECT_EQ(uploads[0].find("UploadTexture2D(" + Tex(t->GetMainTextureID()) + ", 2, ptr, 4096, 32, 32, " +
                                      rgba + ", 1, 3, 0)"),
                      0u)
                << uploads[0];
            EXPECT_EQ(uploads[1].find("UploadTexture2D(" + Tex(t->GetSecondTextureID()) + ", 2, " + padded + "1, 0)"),
                      0u)
                << uploads[1];
            EXPECT_TRUE(t->IsScaledCopyInUse());
            // Binding goes through GetTextureID, which now answers the second id, while the main
            // id stays the texture's identity. Both have to lead back to the texture in the
            // lookup.
            EXPECT_EQ(t->GetTextureID(), t->GetSecondTextureID());
            EXPECT_EQ(Texture::FindByTextureID(t->GetSecondTextureID()), t);
            EXPECT_EQ(CountCalls("ReleaseSharedTextureData"), 2u);
        }
        else
        {
            // No software decoder for DXT: the padded blocks go to the main id.
            ASSERT_EQ(uploads.size(), 1u);
            EXPECT_NE(uploads[0].find(padded), std::string::npos) << uploads[0];
            EXPECT_EQ(t->GetTextureID(), t->GetMainTextureID());
        }
        EXPECT_TRUE(t->GetGPUWidth() == 32 && t->GetGPUHeight() == 32);
        float x = 0, y = 0;
        t->GetTexelSize(x, y);
        // Still one over 30, the side of the data, although the device holds 32 x 32.
        EXPECT_FLOAT_EQ(x, 1.0f / 30);
        EXPECT_EQ(t->GetImageData()->GetRefCount(), 1);

        recording.ClearLog();
        DestroyObjectHighLevel(t);
        objects.pop_back();
        // Each id that received an image has to be deleted: both for ETC, only the main one for
        // DXT5.
        EXPECT_EQ(CountCalls("DeleteTexture"), format == kTextureTestETC ? 2u : 1u);
    }
}
} // namespace
