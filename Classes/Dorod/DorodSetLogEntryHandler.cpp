/*
 * Hands the shell's handler, null included, to the engine console unchanged.
 */
#include "Classes/Dorod/DorodSetLogEntryHandler.h"

void DorodSetLogEntryHandler(ConsoleHandler handler)
{
    SetConsoleHandler(handler);
}
