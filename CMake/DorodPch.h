// Standard headers shared by every target through one precompiled header.
// Only standard headers belong here: engine headers change too often (the
// builds that gain from them use CMake/DorodEnginePch.h, DOROD_ENGINE_PCH).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
