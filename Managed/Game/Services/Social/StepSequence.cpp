/*
 * Walks a list of steps by index, giving each step a link that holds the sequence and the step's
 * index as its callback.
 */
#include "Managed/Game/Services/Social/StepSequence.h"

#include "Managed/Game/Services/Social/SequenceLink.h"

namespace SpaceShooter
{
void StepSequence_o::Add(SocialStep_o* step)
{
    steps->Add(step);
}

void StepSequence_o::Run()
{
    RunFrom(0);
}

void StepSequence_o::RunFrom(int32_t index)
{
    if (index < 0 || index >= steps->Count())
    {
        Finish(true);
        return;
    }
    SocialStep_o* step = vo::NullCheck(steps->At(index));
    auto* link = vo::New<SequenceLink_o>();
    link->sequence = this;
    link->index = index;
    // Run is called directly here, so busy and onDone are set by hand as Start would do; the
    // step's Finish clears busy.
    step->busy = true;
    step->onDone = StepDone_o::New(link, vo::ClassGetMethod(SequenceLink_o::vo_Class(), "Done", 1));
    step->Run();
}
} // namespace SpaceShooter
