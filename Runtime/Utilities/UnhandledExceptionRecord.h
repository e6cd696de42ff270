// The record of an unhandled managed exception kept for the crash report: its
// three texts (as the managed handler gives them) in private heap copies that
// survive until the process ends.
#pragma once

// Keeps copies of the three texts (null counts as empty) and sets the flag.
// Never fails: a copy that cannot be made is kept as empty. Main thread.
void RecordUnhandledException(const char* first, const char* second, const char* third);
// Whether an unhandled exception was recorded, and its texts ("" when none).
bool HasRecordedUnhandledException();
const char* GetRecordedUnhandledExceptionText(int slot);
