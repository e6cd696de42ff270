// The engine's copy of the system clipboard text, which the scripting API's
// system copy buffer reads and writes. One process-wide string under label 68
// (String), empty at start and released at exit. Main thread only: the text
// has no lock.
#pragma once

#include "Runtime/Utilities/CoreString.h"

// A copy of the clipboard text (label 68).
core::string GetClipboardText();

// Replaces the clipboard text with a copy of text.
void SetClipboardText(const core::string& text);
