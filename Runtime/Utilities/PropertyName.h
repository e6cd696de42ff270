// A name reduced to its 32-bit id: the engine side of the managed
// PropertyName, which holds nothing but the id.
#pragma once

#include <cstdint>

struct PropertyName
{
    int32_t id;

    // Its transfers carry the id alone, under the type name of a string.
    static const char* GetTypeString() { return "string"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
    }
};
static_assert(sizeof(PropertyName) == 4, "PropertyName is one int, like the managed struct");
