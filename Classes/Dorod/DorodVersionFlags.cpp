/*
 * Turns one system version text into a set of global booleans. A table pairs each flag with its
 * version text, and the setter walks that table, compares the given text with each entry and
 * writes each listed flag anew, so a later call leaves nothing over from an earlier one. A new
 * version needs its flag defined here, declared in the header and listed in the table: a flag
 * missing from the table stays false.
 */
#include "Classes/Dorod/DorodVersionFlags.h"

#include <cstddef>

bool iosVersionAtLeast_7_0 = false;
bool iosVersionAtLeast_8_0 = false;
bool iosVersionAtLeast_8_1 = false;
bool iosVersionAtLeast_8_2 = false;
bool iosVersionAtLeast_8_3 = false;
bool iosVersionAtLeast_9_0 = false;
bool iosVersionAtLeast_9_1 = false;
bool iosVersionAtLeast_10_0 = false;
bool iosVersionAtLeast_10_1 = false;
bool iosVersionAtLeast_10_2 = false;
bool iosVersionAtLeast_10_3 = false;
bool iosVersionAtLeast_11_0 = false;
bool iosVersionAtLeast_11_1 = false;
bool iosVersionAtLeast_11_2 = false;

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct VersionFlag
{
    const char* version;
    bool* flag;
};

const VersionFlag kVersionFlags[] = {
    {"7.0", &iosVersionAtLeast_7_0},   {"8.0", &iosVersionAtLeast_8_0},   {"8.1", &iosVersionAtLeast_8_1},
    {"8.2", &iosVersionAtLeast_8_2},   {"8.3", &iosVersionAtLeast_8_3},   {"9.0", &iosVersionAtLeast_9_0},
    {"9.1", &iosVersionAtLeast_9_1},   {"10.0", &iosVersionAtLeast_10_0}, {"10.1", &iosVersionAtLeast_10_1},
    {"10.2", &iosVersionAtLeast_10_2}, {"10.3", &iosVersionAtLeast_10_3}, {"11.0", &iosVersionAtLeast_11_0},
    {"11.1", &iosVersionAtLeast_11_1}, {"11.2", &iosVersionAtLeast_11_2},
};
} // namespace

int DorodCompareVersions(const char* left, const char* right)
{
    const char* a = left != nullptr ? left : "";
    const char* b = right != nullptr ? right : "";
    while (*a != '\0' && *b != '\0')
    {
        if (IsDigit(*a) && IsDigit(*b))
        {
            // Two digit runs: without their leading zeros, the longer is
            // larger, and runs of one length compare digit by digit. No
            // value is formed, so no run can overflow.
            while (*a == '0' && IsDigit(a[1]))
                ++a;
            // The last digit of a run is kept even when it is zero, so "10.00" and "10.0" both
            // come down to a final "0" and compare equal.
            while (*b == '0' && IsDigit(b[1]))
                ++b;
            size_t lengthA = 0, lengthB = 0;
            while (IsDigit(a[lengthA]))
                ++lengthA;
            while (IsDigit(b[lengthB]))
                ++lengthB;
            // "8.10" orders after "8.2" here: the run "10" has two digits, "2" has one.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (size_t i = 0; i < lengthA; ++i)
            {
                if (a[i] != b[i])
                    return a[i] < b[i] ? -1 : 1;
            }
            a += lengthA;
            b += lengthB;
            continue;
        }
        // The casts keep bytes above 127 after ASCII whether or not plain char is signed.
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a == '\0' ? -1 : 1;
}

void DorodSetVersionFlags(const char* systemVersion)
{
    const bool known = systemVersion != nullptr && systemVersion[0] != '\0';
    // "10.3.3" still has ".3" left when "10.3" ends, so it sets the flags from 7.0 to 10.3 and
    // clears those from 11.0 on.
    for (const VersionFlag& entry : kVersionFlags)
        *entry.flag = known && DorodCompareVersions(systemVersion, entry.version) >= 0;
}
