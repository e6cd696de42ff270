// Singleton<T>: the managers that are scene components (the game director,
// the object pool, ...) are reached through it. Its first use finds the T
// component among the loaded active objects, or makes a persistent game
// object named after T carrying one; after T's end of life (its
// OnApplicationQuit calls OnEndOfLife) it gives out nothing and warns.
// PlainSingleton<T>: a plain manager made with its default constructor on
// first use, never released outside tests. Swap<T>: exchanges two values.
//
// The per-T state is held here for each T (the instance through a strong
// handle, since the collector does not scan these statics); T is a script
// component class of the concise form. Main thread.
//
// The handles belong to the scripting runtime that made them. A test suite
// that stops the runtime first calls ResetAllSingletonsForTests, so that
// no T keeps a handle number the next runtime gives to another object.
#pragma once

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <utility>
#include <vector>

namespace SpaceShooter
{
// Tests only: the reset of every Singleton<T> and PlainSingleton<T> that has
// held an instance, in the order they first did.
inline std::vector<void (*)()>& SingletonResetsForTests()
{
    static std::vector<void (*)()> s_Resets;
    return s_Resets;
}

// Tests only: every singleton forgets its instance and frees its handle,
// while the runtime that made the handles is still up.
inline void ResetAllSingletonsForTests()
{
    for (void (*reset)() : SingletonResetsForTests())
        reset();
}

template <class T> class Singleton
{
public:
    // The instance, found or made; null (with a warning) once T shut down.
    static T* get_Instance()
    {
        State& state = GetState();
        if (state.shuttingDown)
        {
            DorodEngine::Debug::LogWarning(
                vo::Concat("Singleton: ", vo::ClassGetFullName(T::vo_Class()),
                           " has shut down; no instance is given out while the application quits"));
            return nullptr;
        }
        if (DorodEngine::Object_o::op_Equality(Instance(), nullptr))
        {
            Store(vo::As<T>(DorodEngine::Object_o::FindObjectOfType(vo::ClassGetSystemType(T::vo_Class()))));
            if (DorodEngine::Object_o::op_Equality(Instance(), nullptr))
            {
                DorodEngine::GameObject_o* go =
                    DorodEngine::NewGameObject(vo::Format("[{0}]", vo::ClassGetFullName(T::vo_Class())));
                Store(DorodEngine::GameObject_AddComponentOf<T>(go));
                DorodEngine::Object_o::DontDestroyOnLoad(go);
            }
        }
        return Instance();
    }

    // Whether an instance is set and alive; never makes one.
    static bool get_Exists() { return DorodEngine::Object_o::op_Inequality(Instance(), nullptr); }

    // The end of T's life (from its OnApplicationQuit): from now on nothing
    // is given out; then T's OnReleased, when it has one.
    static void OnEndOfLife(T* self)
    {
        State& state = GetState();
        state.shuttingDown = true;
        Store(nullptr);
        if constexpr (requires { self->OnReleased(); })
            self->OnReleased();
    }

    // Tests only: forgets the instance and the shutdown.
    static void ResetForTests()
    {
        Store(nullptr);
        GetState().shuttingDown = false;
    }

private:
    struct State
    {
        uint32_t handle = 0;
        bool shuttingDown = false;
        bool resetRegistered = false;
    };
    static State& GetState()
    {
        static State s_State;
        return s_State;
    }
    static T* Instance()
    {
        State& state = GetState();
        return state.handle != 0 ? static_cast<T*>(vo::GCHandleGetTarget(state.handle)) : nullptr;
    }
    static void Store(T* instance)
    {
        State& state = GetState();
        if (state.handle != 0)
            vo::GCHandleFree(state.handle);
        state.handle = instance != nullptr ? vo::GCHandleNew(instance, vo::kGCHandleKindStrong) : 0;
        if (state.handle != 0 && !state.resetRegistered)
        {
            state.resetRegistered = true;
            SingletonResetsForTests().push_back(&ResetForTests);
        }
    }
};

template <class T> class PlainSingleton
{
public:
    static T* get_Instance()
    {
        uint32_t& handle = Handle();
        if (handle == 0)
        {
            handle = vo::GCHandleNew(vo::New<T>(), vo::kGCHandleKindStrong);
            static const bool s_Registered = (SingletonResetsForTests().push_back(&ResetForTests), true);
            static_cast<void>(s_Registered);
        }
        return static_cast<T*>(vo::GCHandleGetTarget(handle));
    }

    // Tests only: the next use makes a new instance.
    static void ResetForTests()
    {
        uint32_t& handle = Handle();
        if (handle != 0)
            vo::GCHandleFree(handle);
        handle = 0;
    }

private:
    static uint32_t& Handle()
    {
        static uint32_t s_Handle = 0;
        return s_Handle;
    }
};

template <class T> void Swap(T& a, T& b)
{
    T kept = a;
    a = b;
    b = kept;
}
} // namespace SpaceShooter
