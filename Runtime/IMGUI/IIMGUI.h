// The interface through which the engine reaches the immediate-mode GUI. Its module
// object (IMGUIModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IIMGUI
{
public:
    IIMGUI() = default;
    virtual ~IIMGUI() {}
    IIMGUI(const IIMGUI&) = delete;
    IIMGUI& operator=(const IIMGUI&) = delete;
};
