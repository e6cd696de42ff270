// The base of the run's tests: the arena's suite with its pool as the
// object pool singleton, and components made on an inactive object,
// configured, then woken.
#pragma once

#include "Managed/Game/Testing/ArenaTestFixture.h"

namespace gametest
{
class LevelsTest : public ArenaTest
{
protected:
    void SetUp() override
    {
        ArenaTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(SpaceShooter::Singleton<SpaceShooter::ObjectPool_o>::get_Instance(), m_Pool);
    }
    // T on a new object named name, after the components of Before (added
    // first, as the object's own), configured before it wakes.
    template <class T, class... Before, class F> T* Woken(const char* name, F configure)
    {
        DorodEngine::GameObject_o* go = MakeObject(name, nullptr, false);
        (Add<Before>(go), ...);
        T* component = Add<T>(go);
        configure(component);
        go->SetActive(true);
        return component;
    }
    template <class T, class... Before> T* Woken(const char* name)
    {
        return Woken<T, Before...>(name, [](T*) {});
    }
};
} // namespace gametest
