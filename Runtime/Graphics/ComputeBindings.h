// The natives of the managed ComputeBuffer: a script's buffer keeps its
// native ComputeBuffer in the managed object's pointer field.
#pragma once

// Registers every compute native once. Main thread, at start-up.
void RegisterInternalCalls_Compute();
