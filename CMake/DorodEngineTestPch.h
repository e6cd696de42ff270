// The precompiled header of test sources over the engine's own
// (CMake/DorodEnginePch.h) and GoogleTest.
#pragma once

#include "CMake/DorodEnginePch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
