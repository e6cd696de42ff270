// The system version flags: whether the running system's version is at least
// each of the versions the shell tells apart. Computed once at shell start-up
// and read everywhere after (main thread first, then any thread).
#pragma once

extern bool iosVersionAtLeast_7_0;
extern bool iosVersionAtLeast_8_0;
extern bool iosVersionAtLeast_8_1;
extern bool iosVersionAtLeast_8_2;
extern bool iosVersionAtLeast_8_3;
extern bool iosVersionAtLeast_9_0;
extern bool iosVersionAtLeast_9_1;
extern bool iosVersionAtLeast_10_0;
extern bool iosVersionAtLeast_10_1;
extern bool iosVersionAtLeast_10_2;
extern bool iosVersionAtLeast_10_3;
extern bool iosVersionAtLeast_11_0;
extern bool iosVersionAtLeast_11_1;
extern bool iosVersionAtLeast_11_2;

// Orders two version texts the way a numeric text search does: runs of digits
// compare by their value, every other character by its byte, and a text that
// is the start of the other orders first ("11" before "11.0"). Negative, 0 or
// positive; null counts as the empty text.
int DorodCompareVersions(const char* left, const char* right);

// Sets every flag from the system version text: true unless the version
// orders before the flag's. Null or empty clears them all.
void DorodSetVersionFlags(const char* systemVersion);
