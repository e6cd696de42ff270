// MasterServerInterface (ClassID 155, game manager 14): the legacy
// networking's master-server client. The transport belongs to the networking
// layer; what is kept here is whether a registration is up, which a quit drops.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class MasterServerInterface : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(MasterServerInterface, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MasterServerInterface(MemLabel label, ObjectCreationMode mode);

    // Drops the registration. Main thread, at quit.
    void OnQuit() override;
    // Per-frame master-server work: nothing while not registered. Main
    // thread.
    void FrameUpdate() override;

    bool IsRegistered() const { return m_Registered; }

private:
    bool m_Registered;
};
