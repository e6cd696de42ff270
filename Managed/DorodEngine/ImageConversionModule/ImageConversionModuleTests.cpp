// ImageConversion as scripts call it: the compiled wrappers reach the
// engine's natives under their argument-typed names, a texture survives the
// round trip through EncodeToPNG and LoadImage pixel for pixel, and bad
// input answers false, null or a managed exception.
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"

#include "Managed/DorodEngine/ImageConversionModule/ImageConversionModule.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace DorodEngine;
using Bytes = std::vector<uint8_t>;

// A 3 x 2 RGBA32 picture, first row in memory first, every channel varying
// and one pixel half transparent.
const Bytes kPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                       10, 20, 30, 128, 200, 100, 50, 255, 1, 2, 3, 4};

class ImageConversionModuleTest : public EngineScriptingTest
{
protected:
    // The mono manager opens the module's assembly as the game's data would name it.
    static void SetUpTestSuite() { StartEngineScripting(kImageConversionModuleAssembly, &RegisterImageConversionModuleClasses); }
    ImageConversionModuleTest() : m_Device(nullptr, 64, 64) {}
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        EngineScriptingTest::TearDown();
        SetGfxDevice(nullptr);
    }

    Texture2D* MakeTexture(int width, int height, TextureFormat format)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(texture);
        texture->SetName("managed");
        EXPECT_TRUE(texture->InitTexture(width, height, format, 0));
        return texture;
    }
    static Texture2D_o* Managed(Texture2D* texture)
    {
        return reinterpret_cast<Texture2D_o*>(GetOrCreateScriptingWrapper(texture));
    }
    static vo::Array<uint8_t>* ManagedBytes(const Bytes& bytes)
    {
        vo::Array<uint8_t>* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(array->Data(), bytes.data(), bytes.size());
        return array;
    }
    // The texture's level 0 as RGBA, first row in memory first.
    static Bytes RGBAOf(Texture2D& texture)
    {
        const ImageReference image = texture.GetImageReference(0, 0);
        const uint8_t* data = image.GetImageData();
        Bytes out;
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        {
            const uint8_t* p = data + i * 4;
            if (texture.GetTextureFormat() == kTexFormatARGB32)
                out.insert(out.end(), {p[1], p[2], p[3], p[0]});
            else
                out.insert(out.end(), p, p + 4);
        }
        return out;
    }

    GfxDeviceNull m_Device;
};

TEST_F(ImageConversionModuleTest, TexturesSurviveEncodeToPNGAndLoadImage)
{
    Texture2D* source = MakeTexture(3, 2, kTexFormatRGBA32);
    ASSERT_EQ(source->GetTextureFormat(), kTexFormatRGBA32);
    std::memcpy(source->GetImageReference(0, 0).GetImageData(), kPixels.data(), kPixels.size());

    vo::Array<uint8_t>* png = ImageConversion_o::EncodeToPNG(Managed(source));
    ASSERT_NE(png, nullptr);
    ASSERT_GT(vo::ArrayLength(png), 8u);
    EXPECT_EQ(0, std::memcmp(png->Data(), "\x89PNG\r\n\x1a\n", 8));

    // LoadImage resizes the target and keeps it readable unless asked.
    Texture2D* target = MakeTexture(8, 8, kTexFormatARGB32);
    EXPECT_TRUE(ImageConversion_o::LoadImage(Managed(target), png, false));
    EXPECT_EQ(target->GetDataWidth(), 3);
    EXPECT_EQ(target->GetDataHeight(), 2);
    EXPECT_TRUE(target->IsReadable());
    EXPECT_EQ(RGBAOf(*target), kPixels);

    Texture2D* sealed = MakeTexture(1, 1, kTexFormatRGBA32);
    EXPECT_TRUE(ImageConversion_o::LoadImage(Managed(sealed), png, true));
    EXPECT_FALSE(sealed->IsReadable());
    // An unreadable texture cannot be encoded: the script hears of it.
    EXPECT_THROW(ImageConversion_o::EncodeToPNG(Managed(sealed)), vo::ManagedException);
}

TEST_F(ImageConversionModuleTest, BadDataAnswersFalseAndMissingTexturesRaise)
{
    Texture2D* target = MakeTexture(4, 4, kTexFormatRGBA32);
    {
        LogCapture log;
        EXPECT_FALSE(ImageConversion_o::LoadImage(Managed(target), ManagedBytes({0x89, 'P', 'N', 'G', 0, 1}), false));
        EXPECT_FALSE(ImageConversion_o::LoadImage(Managed(target), nullptr, false));
    }
    EXPECT_THROW(ImageConversion_o::LoadImage(nullptr, ManagedBytes(kPixels), false), vo::ManagedException);
    EXPECT_THROW(ImageConversion_o::EncodeToPNG(nullptr), vo::ManagedException);
}

TEST_F(ImageConversionModuleTest, TheClassIsFoundInItsAssembly)
{
    vo::ImageInfo* image = vo::ImageGet(kImageConversionModuleAssembly);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vo::ClassFromName(image, "DorodEngine", "ImageConversion"), ImageConversion_o::vo_Class());
}
} // namespace
