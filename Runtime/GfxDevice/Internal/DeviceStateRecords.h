// The state records a back end makes once per distinct description (blend,
// depth, stencil, raster) and keeps for its life, compared bytewise with the
// description they were made from.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstring>

// The record made from desc, made and kept in cache on first use.
template <class Record, class Desc>
Record* FindOrMakeDeviceState(dynamic_array<Record*>& cache, const Desc& desc)
{
    for (Record* record : cache)
        if (std::memcmp(&record->sourceState, &desc, sizeof(Desc)) == 0)
            return record;
    Record* record = new Record();
    record->sourceState = desc;
    cache.push_back(record);
    return record;
}

// Frees every record of cache and empties it.
template <class Record>
void DeleteDeviceStates(dynamic_array<Record*>& cache)
{
    for (Record* record : cache)
        delete record;
    cache.clear();
}
