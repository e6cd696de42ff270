// The suites that call camera natives and managed camera code on engine
// objects: the engine's scripting (see EngineScriptingTest) and a screen of
// the suite's size for the cameras' pixel rectangles.
#pragma once

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <memory>

class CameraScriptingTest : public EngineScriptingTest
{
protected:
    explicit CameraScriptingTest(int screenWidth = 640, int screenHeight = 480)
        : m_ScreenWidth(screenWidth), m_ScreenHeight(screenHeight)
    {
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_Screen = std::make_unique<ScreenManagerIPhone>(m_ScreenWidth, m_ScreenHeight);
        SetScreenManager(m_Screen.get());
    }
    void TearDown() override
    {
        EngineScriptingTest::TearDown();
        SetScreenManager(nullptr);
    }

    const int m_ScreenWidth;
    const int m_ScreenHeight;
    std::unique_ptr<ScreenManager> m_Screen;
};
