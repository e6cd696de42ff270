// SpaceShooter.TickHub: ticks many small components from one place (a
// Singleton<T> of itself). Three lists, one a frame message: A from Update,
// B from LateUpdate, C from FixedUpdate. A list never holds an object twice.
//
// A run walks the list as it was when the run began, from the last client
// to the first: a client unregistered during the run (by itself or another)
// is skipped when its turn comes, and one registered during the run waits
// for the next.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/ITickA.h"
#include "Managed/Game/Core/ITickB.h"
#include "Managed/Game/Core/ITickC.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using TickClientList = vo::List<vo::Vo2ZozObject*>;

VO_MANAGED_CLASS(TickHub, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, TickClientList*, listA, TickClientList::New()),
    FIELD(Private | NonSerialized, TickClientList*, listB, TickClientList::New()),
    FIELD(Private | NonSerialized, TickClientList*, listC, TickClientList::New()),
    // The copy a run walks (reused from run to run), and the count of
    // removals since the run began.
    FIELD(Private | NonSerialized, vo::Array<vo::Vo2ZozObject*>*, walk),
    FIELD(Private | NonSerialized, int32_t, runDepth),
    FIELD(Private | NonSerialized, int32_t, removals),
    METHOD(Public, void, RegisterA, (ITickA_o * client)),
    METHOD(Public, void, UnregisterA, (ITickA_o * client)),
    METHOD(Public, void, RunA, ()),
    METHOD(Public, void, RegisterB, (ITickB_o * client)),
    METHOD(Public, void, UnregisterB, (ITickB_o * client)),
    METHOD(Public, void, RunB, ()),
    METHOD(Public, void, RegisterC, (ITickC_o * client)),
    METHOD(Public, void, UnregisterC, (ITickC_o * client)),
    METHOD(Public, void, RunC, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Private, void, OnApplicationQuit, ()),
    CPP(void Register(TickClientList* list, vo::Vo2ZozObject* client);
        void Unregister(TickClientList* list, vo::Vo2ZozObject* client);
        void Run(TickClientList* list, vo::ClassInfo* interfaceClass);));
} // namespace SpaceShooter
