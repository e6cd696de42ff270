// The Files tests' fixture folder (TestData beside these sources), found at
// run time: see TestDataFolder.h.
#pragma once

#include "Runtime/Testing/TestDataFolder.h"

inline const char* FilesTestDataFolder()
{
    static const std::string folder = FindTestDataFolder("DOROD_FILES_TESTDATA", DOROD_FILES_TESTDATA_RELATIVE);
    return folder.c_str();
}

#define DOROD_FILES_TESTDATA FilesTestDataFolder()
