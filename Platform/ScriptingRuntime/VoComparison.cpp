// System.Comparison`1 (VoComparison.h): the generic definition.
#include "Platform/ScriptingRuntime/VoComparison.h"

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace vo
{
namespace
{
// System.Comparison`1, the generic definition whose closings compiled code
// makes (VoComparison.h).
struct ComparisonDefinition_o : Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
// Fills the delegate's fields directly. The null check sits on the first write, so a null self
// raises before anything is stored. A null method leaves methodPtr null as well.
void ComparisonDefinition__ctor(ComparisonDefinition_o* self, Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const MethodInfo*>(method);
    NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}
// The reflective path: both items as object slots, the result unboxed.
int32_t ComparisonDefinition_Invoke(ComparisonDefinition_o* self, TypeParam<0>* x, TypeParam<0>* y)
{
    // Both items are objects here, so the references themselves serve as the argument slots; no
    // address of a local is taken.
    void* slots[] = {static_cast<void*>(x), static_cast<void*>(y)};
    Vo2ZozObject* result = DelegateInvoke(NullCheck(self), slots);
    // DelegateInvoke returns the order as a boxed int32_t. The null check guards the unboxing.
    return *static_cast<const int32_t*>(Unbox(NullCheck(result)));
}
void ComparisonDefinition_Hook(ClassInfo* k)
{
    // Marks the class as a definition to be closed over an item class, which is how Comparison<T>
    // gets its own class through GenericClassGet.
    k->isGenericDefinition = true;
}
#define VO_COMPARISON_METHODS(METHOD)                                             \
    METHOD(.ctor, ComparisonDefinition__ctor, kMethodPublic | kMethodSpecialName) \
    METHOD(Invoke, ComparisonDefinition_Invoke, kMethodPublic | kMethodVirtual)
} // namespace

VO_DEFINE_CLASS(ComparisonDefinition_o, NoStatics, "mscorlib.dll", "System", "Comparison`1", corlib::MulticastDelegateBase,
                kClassPublic | kClassSealed | kClassSerializable, VO_NO_FIELDS, VO_COMPARISON_METHODS,
                &ComparisonDefinition_Hook)
#undef VO_COMPARISON_METHODS

ClassInfo* ComparisonGenericDefinition()
{
    return ComparisonDefinition_o::vo_Class();
}
} // namespace vo
