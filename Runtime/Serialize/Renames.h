// The field renames of the engine's own classes, registered in one place.
#pragma once

// Registers every former field name of the engine's classes with
// RegisterFieldRename (the joint renames also for every derived class, so the
// type registry must have numbered its types). Called once by the engine's
// start-up when the class initialise callbacks run, and by the test start-up;
// a second call changes nothing. Main thread.
void RegisterAllFieldRenames();
