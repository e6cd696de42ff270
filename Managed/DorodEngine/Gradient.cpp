/*
 * Creation and release both hand the managed object itself to a native; no code here touches
 * m_Ptr, and the finaliser goes through the same Cleanup.
 */
#include "Managed/DorodEngine/Gradient.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Gradient_o::Constructor()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gradient::Init()")(this);
}

void Gradient_o::Cleanup()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gradient::Cleanup()")(this);
}

void Gradient_o::Finalize()
{
    FinalizeWithNativeRelease(this, [](Gradient_o* self) { self->Cleanup(); }, [](Gradient_o*) {});
}
} // namespace DorodEngine
