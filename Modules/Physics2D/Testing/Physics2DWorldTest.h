// The fixture of the 2D physics tests that build scenes in memory: fresh 2D
// settings without gravity installed for each test, the world reset, and
// the objects a test lists destroyed after it (last made first). Over another
// suite base (Physics2DWorldTestOn<EngineScriptingTest>) the base's own
// start-up and clean-up run around it.
#pragma once

#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <gtest/gtest.h>

#include <vector>

template<class SuiteBase>
class Physics2DWorldTestOn : public SuiteBase
{
protected:
    static void SetUpTestSuite()
    {
        SuiteBase::SetUpTestSuite();
        StartPhysics2DWorld();
    }
    static void StartPhysics2DWorld()
    {
        StartEngineClassesForTests();
        PhysicsManager2D::CreateModule();
    }

    static void TearDownTestSuite() { SuiteBase::TearDownTestSuite(); }

    void SetUp() override
    {
        SuiteBase::SetUp();
        m_PreviousSettings = GetGameManager(kPhysics2DSettingsManager);
        Object* object = Object::Produce(TypeOf<Physics2DSettings>(), TypeOf<Physics2DSettings>(), kInstanceIDNone,
                                         kMemBaseObject, kCreateObjectDefault);
        m_Settings = static_cast<Physics2DSettings*>(object);
        m_Settings->Reset();
        m_Settings->m_Gravity = Vector2f(0.0f, 0.0f);
        ASSERT_TRUE(SetGameManager(kPhysics2DSettingsManager, m_Settings));
        m_Manager = PhysicsManager2D::Get();
        ASSERT_NE(m_Manager, nullptr);
        m_Manager->ResetWorldIfEmpty();
        ASSERT_NE(m_Manager->GetWorld(), nullptr);
        m_Settings->ApplyGravity();
    }

    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = ResolveInstanceID(*it))
                DestroyObjectHighLevel(object, true);
        m_Objects.clear();
        m_Manager->ResetWorldIfEmpty();
        SetGameManager(kPhysics2DSettingsManager, m_PreviousSettings);
        DestroyObjectHighLevel(m_Settings, true);
        SuiteBase::TearDown();
    }

    GameManager* m_PreviousSettings = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    PhysicsManager2D* m_Manager = nullptr;
    std::vector<InstanceID> m_Objects;
};
using Physics2DWorldTest = Physics2DWorldTestOn<::testing::Test>;
