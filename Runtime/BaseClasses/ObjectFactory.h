// Allocation and construction of objects by their class's factory, and the
// registration image a class builds from its own declarations.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"

#include <new>
#include <type_traits>

template<class T>
class ObjectFactoryHelper
{
public:
    // Allocates sizeof(T) under label (alignment at least 16) and constructs
    // the object; null when the allocation fails. The object is not
    // registered. Main thread, or the loading thread for mode 1.
    static Object* Create(MemLabel label, ObjectCreationMode mode)
    {
        void* memory = MemoryAllocate(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(label, mode);
    }
};

// The registration image of class T: base from T::Super, factory, size and
// the given ClassID, name, namespace and flags. A class adds its callbacks
// and attributes to the result before it registers it.
template<class T>
TypeRegistrationDesc MakeTypeRegistration(int32_t classID, const char* className, const char* classNamespace,
                                          bool isAbstract = false, bool isFinal = false)
{
    static_assert(std::is_same_v<typename T::ThisType, T>, "the class lacks DOROD_DECLARE_OBJECT");
    TypeRegistrationDesc desc;
    desc.init.base = TypeOf<typename T::Super>();
    desc.init.factory = &T::CreateInstance;
    desc.init.className = className;
    desc.init.classNamespace = classNamespace;
    desc.init.classID = classID;
    desc.init.size = static_cast<int32_t>(sizeof(T));
    desc.init.isAbstract = isAbstract ? 1 : 0;
    desc.init.isFinal = isFinal ? 1 : 0;
    desc.type = &T::s_TypeRecord;
    return desc;
}
