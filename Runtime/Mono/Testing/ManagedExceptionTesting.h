// What the tests of natives and managed calls check of the managed side: a
// managed string as UTF-8, and the managed exception a call raised.
#pragma once

#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

namespace managedtesting
{
using votesting::Raised;
using votesting::Utf8;
} // namespace managedtesting
