// The procedural-material system as the engine reaches it. The
// procedural-material glue installs its system into the slot; until then the
// slot is empty and nothing is updated. This base has no work.
#pragma once

class SubstanceSystem
{
public:
    SubstanceSystem() = default;
    virtual ~SubstanceSystem() {}
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Whether work is pending.
    virtual bool IsBusy() { return false; }
    // Advances the pending work (shuttingDown: the player is quitting).
    virtual void Update(bool shuttingDown) { (void)shuttingDown; }
};

// The installed system, or null. The slot does not own it. Main thread.
SubstanceSystem* GetSubstanceSystem();
void SetSubstanceSystem(SubstanceSystem* system);
