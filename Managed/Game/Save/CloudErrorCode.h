// SpaceShooter.CloudErrorCode: the cloud-save result codes, equal to the
// cloud database's codes of the same meaning. A time-out is reported as
// ServiceUnavailable.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CloudErrorCode, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Public | InitOnly, int32_t, Success),
    STATIC_FIELD(Public | InitOnly, int32_t, NetworkUnavailable, 3),
    STATIC_FIELD(Public | InitOnly, int32_t, NetworkFailure, 4),
    STATIC_FIELD(Public | InitOnly, int32_t, ServiceUnavailable, 6),
    STATIC_FIELD(Public | InitOnly, int32_t, NotAuthenticated, 9),
    STATIC_FIELD(Public | InitOnly, int32_t, RecordNotFound, 11),
    STATIC_FIELD(Public | InitOnly, int32_t, AssetNotAvailable, 35));
} // namespace SpaceShooter
