// The Utilities tests' fixture folder (TestData beside these sources), found
// at run time: see TestDataFolder.h.
#pragma once

#include "Runtime/Testing/TestDataFolder.h"

inline const char* UtilitiesTestDataFolder()
{
    static const std::string folder =
        FindTestDataFolder("DOROD_UTILITIES_TESTDATA", DOROD_UTILITIES_TESTDATA_RELATIVE);
    return folder.c_str();
}

#define DOROD_UTILITIES_TESTDATA UtilitiesTestDataFolder()
