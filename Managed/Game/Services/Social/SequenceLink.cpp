/*
 * Chains a sequence's steps: success at index 2 runs from 3.
 */
#include "Managed/Game/Services/Social/SequenceLink.h"

namespace SpaceShooter
{
void SequenceLink_o::Done(bool ok)
{
    if (ok)
        sequence->RunFrom(index + 1);
    else
        sequence->Finish(false);
}
} // namespace SpaceShooter
