// The process-wide record of the four callback lists through which every
// engine module (physics, audio, UI and the others) registers what it creates
// at engine start and destroys at shutdown.
#pragma once

#include "Runtime/Utilities/CallbackArray.h"

class ModuleLifecycleCallbacks;

typedef CallbackArray<> ModuleCallbackArray;
typedef CallbackArray<ModuleLifecycleCallbacks&> ModuleStaticRegistrationCallbackArray;

class ModuleLifecycleCallbacks
{
public:
    // Run once when the engine starts, before graphics.
    ModuleCallbackArray initialize;
    // Every module registers an entry here that does nothing; nothing runs it.
    ModuleCallbackArray reserved;
    // Run once at engine shutdown.
    ModuleCallbackArray cleanup;
    // Run once by RunStaticRegistrationOnce with the record.
    ModuleStaticRegistrationCallbackArray staticRegistration;

    // The record, created on the first call under label 13 (Manager) and freed
    // by the runtime cleanup (a later call creates a fresh one). Main thread.
    static ModuleLifecycleCallbacks& Get();

    // Unless already done: runs the engine's module registration
    // (RegisterEngineModules), runs the queued runtime initialisations, invokes
    // the static-registration list with the record and marks it done. Engine
    // start and shutdown both call it; the second call does nothing. Main thread.
    static void RunStaticRegistrationOnce();

    bool IsStaticRegistrationDone() const { return m_StaticRegistrationDone; }

private:
    bool m_StaticRegistrationDone = false;
};
