// The engine's object-system start-up for test executables, done once per
// process the way the player's start without graphics does it: runtime
// initialisation (type and object registries, Object), the batch-delete
// thread (left running until the process ends), the engine classes
// and their numbering, the game-manager name table, the message numbering, the classes' initialise
// callbacks and the resolution of their message callbacks.
#pragma once

// Safe to call from every test that needs the engine classes; the work is
// done by the first call. Main thread.
void StartEngineClassesForTests();

// Adds the registration function of a class the player leaves unregistered;
// StartEngineClassesForTests runs it after the engine classes. Call before
// the first StartEngineClassesForTests (a test file's static initialiser);
// a function added twice runs once.
void AddTestClassRegistration(void (*registration)());
