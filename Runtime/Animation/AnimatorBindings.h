// The internal calls of DorodEngine.Animator: parameters set and read by
// name, the layer, state and clip queries and the name hash, over the
// animator's controller playables. A null or destroyed receiver raises
// NullReferenceException; parameter errors are silent.
#pragma once

void RegisterInternalCalls_Animator();
