// The device's do-not-back-up attribute of a file or folder. On this
// platform the request is recorded as the extended attribute
// "user.dorod.nobackup" (value "1") on the path, which backup tools may
// honour; removing the flag removes the attribute.
#pragma once

// value 1 sets the attribute, 0 removes it. True when the path now carries
// the requested state (removing an attribute that is not there succeeds);
// false for a null path, a missing path or a file system without user
// attributes. Any thread.
bool DorodUpdateNoBackupFlag(const char* path, int value);
// Whether path carries the attribute.
bool DorodHasNoBackupFlag(const char* path);
