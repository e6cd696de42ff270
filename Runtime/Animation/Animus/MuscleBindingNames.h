// The names of the muscle clip's 161 value slots (motion, root, goal, muscle,
// finger and translation-DoF curves) and their binding ids (the standard
// CRC-32 of each name), built at the animation module's start-up (or on
// first use) and freed at its shut-down.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

namespace animus
{
struct ClipMuscleConstant;

constexpr uint32_t kMuscleBindingCount = 161;

// Builds the tables (the animation module's start-up; the look-ups build
// them on first use too); later calls do nothing. Thread-safe.
void InitializeMuscleBindingNames();
// Frees the names (the module's shut-down, when nothing evaluates); a later
// look-up builds them again.
void CleanupMuscleBindingNames();
// The name of slot (below kMuscleBindingCount).
const core::string& GetMuscleBindingName(uint32_t slot);
// The slot whose name hashes to id, or -1.
int32_t FindMuscleBindingIndex(uint32_t id);
// True when any of the slots 14 to 160 (every slot past the motion and root
// curves) is animated.
bool HasHumanCurves(const ClipMuscleConstant& constant);
} // namespace animus
