// The natives of the managed Font and TextGenerator ("DorodEngine.Font::..."
// and "DorodEngine.TextGenerator::..."). A TextGenerator keeps its
// NativeTextGenerator in its first field; calls on a disposed generator raise
// NullReferenceException "GetRef". The list fillers write UIVertex,
// UICharInfo and UILineInfo records into managed lists of exactly those
// types. Main thread.
#pragma once

// Registers every native above. Main thread, at start-up.
void RegisterInternalCalls_TextRendering();
