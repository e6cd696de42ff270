/*
 * Owns the response records; each is allocated by itself and the array holds pointers, so growing
 * it moves no record.
 */
#include "Modules/DorodWebRequest/ResponseHelper.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <new>

ResponseHelper::~ResponseHelper()
{
    for (StatusHelper* response : m_Responses)
    {
        // Placement new made the record, so destruction and freeing are separate steps.
        response->~StatusHelper();
        MemoryFree(response, kMemWebRequest);
    }
}

StatusHelper* ResponseHelper::Append()
{
    void* memory = MemoryAllocate(sizeof(StatusHelper), alignof(StatusHelper), kMemWebRequest, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    StatusHelper* response = new (memory) StatusHelper();
    m_Responses.push_back(response);
    return response;
}
