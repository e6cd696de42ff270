// The natives behind DorodEngine.Input and DorodEngine.TouchScreenKeyboard.
// Keys, mouse buttons, axes and the composition state come from the input
// manager (a missing manager reads as nothing pressed and ignores what is
// stored); touches from the frame's touch list of the input platform; the
// keyboard and the controller names from the shell's services. Main thread.
#pragma once

// Registers every native of this file once.
void RegisterInternalCalls_InputBindings();
