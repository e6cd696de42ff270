// The precompiled header of test sources: the standard headers and GoogleTest.
#pragma once

#include "CMake/DorodPch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
