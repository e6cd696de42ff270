// The 32-bit number that names every engine object while the process runs.
//
// 0 is no object. Objects created at run time take negative even IDs (-12,
// -14, ...; never reused); objects of serialized files take positive IDs
// from the persistent manager. -1 and -2 are never objects: the object
// registry uses them as its empty and deleted markers.
#pragma once

#include <cstdint>

typedef int32_t InstanceID;

const InstanceID kInstanceIDNone = 0;
