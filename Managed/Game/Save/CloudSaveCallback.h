// SpaceShooter.CloudSaveCallback: the answer of one cloud-save request: the
// result code (0 success), the record name and the record type (empty after
// a failure).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(CloudSaveCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(int32_t, vo::Vo2ZozString*, vo::Vo2ZozString*));
} // namespace SpaceShooter
