// The device's do-not-back-up attribute of a file or folder: the extended
// attribute "user.com.apple.MobileBackup" holding the single byte 1 (Linux
// keeps attributes of other programs in the "user." namespace).
#pragma once

// value non-zero sets the attribute, 0 removes it. The answer is the system
// call's: false for a null or missing path, a file system without user
// attributes, and removing an attribute that is not there. Any thread.
bool DorodUpdateNoBackupFlag(const char* path, int value);

// The file system's hook for a change of a file's flags: only the flag bits
// 1 and 8 (the bits that keep a file out of the backup) count. With neither
// in mask, or with bit 1 but not 8 in mask and neither in values, nothing
// changes and the answer is true; else the attribute is set when values
// hold either bit and removed when they hold neither, answering
// DorodUpdateNoBackupFlag's result. Any thread.
bool DorodApplyNoBackupFlag(const char* path, unsigned mask, unsigned values);

// Whether path carries the attribute.
bool DorodHasNoBackupFlag(const char* path);
