// The fixture of tests over a dynamic DejaVu Sans font: engine classes, a
// time manager, a null device with chosen capabilities, no system fonts,
// and fonts with their own textures that go with the test.
#pragma once

#include "Modules/TextRendering/DynamicTestFont.h"
#include "Modules/TextRendering/Font.h"

#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Testing/FileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class DynamicFontTest : public testing::Test
{
protected:
    DynamicFontTest()
    {
        StartEngineClassesForTests();
        SystemFonts::SetSystemFontLookUpFunction(&DynamicFontTestNoSystemFonts);
        m_OldTime = GetGameManager(kTimeManager);
        m_Time = Produce<TimeManager>();
        SetGameManager(kTimeManager, m_Time);
    }
    ~DynamicFontTest() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        SetGameManager(kTimeManager, m_OldTime);
        TextRendering::SetFontTextureRebuiltFunction(nullptr);
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
        SetGfxDevice(nullptr);
    }

    void StartDevice(bool throughImage, int maxTextureSize = 4096)
    {
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        caps.dynamicFontTexturesThroughImage = throughImage;
        caps.maxTextureSize = maxTextureSize;
        SetGfxDevice(nullptr);
        m_Device.reset(new GfxDeviceNull(&caps));
        SetGfxDevice(m_Device.get());
    }

    template<class T>
    T* Produce()
    {
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        m_Created.push_back(object->GetInstanceID());
        object->Reset();
        return static_cast<T*>(object);
    }

    // A dynamic DejaVu Sans font with its own texture, awakened (by default
    // as if read from a file).
    TextRendering::Font* DynamicFont(int32_t size, int32_t renderingMode = 0, int awakeMode = 3)
    {
        Texture2D* texture = Produce<Texture2D>();
        TextRendering::Font* font = Produce<TextRendering::Font>();
        SetUpDynamicTestFont(*font, *texture, size, awakeMode, renderingMode);
        return font;
    }

    static std::vector<uint16_t> Utf16(const std::string& text) { return std::vector<uint16_t>(text.begin(), text.end()); }

    std::unique_ptr<GfxDeviceNull> m_Device;
    std::vector<InstanceID> m_Created;
    // read once for the program; every font copies them
    const std::vector<char>& m_FontBytes = DynamicFontTestBytes();
    GameManager* m_OldTime = nullptr;
    TimeManager* m_Time = nullptr;
};
