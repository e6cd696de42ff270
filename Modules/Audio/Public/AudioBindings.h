// The audio engine's natives for the managed audio API: the plug-in names
// of the audio settings, the active listener, a clip's ambisonic flag and
// load state, a source's clip, play state and spatialize flag, and the
// extension properties of listeners and sources. Main thread.
#pragma once

// Registers the natives by their internal-call names. Main thread, at start-up.
void RegisterInternalCalls_Audio();
