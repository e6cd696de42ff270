#include "Managed/DorodEngine/SerializationAttributes.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
namespace
{
struct AttributeParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Attribute(); }
};

// An interface member has no code of its own: a call reaches the
// implementing class's method through the interface's slots.
void ISerializationCallbackReceiver_Abstract(vo::Vo2ZozObject*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract interface member"));
}

constexpr uint16_t kSerializationAttributesAbstractMember =
    vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;
} // namespace

VO_DEFINE_CLASS(SerializeField_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "SerializeField", AttributeParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(SerializePrivateVariables_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "SerializePrivateVariables", AttributeParent, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)

#define ISERIALIZATIONCALLBACKRECEIVER_METHODS(METHOD)                                  \
    METHOD(OnBeforeSerialize, ISerializationCallbackReceiver_Abstract, kSerializationAttributesAbstractMember) \
    METHOD(OnAfterDeserialize, ISerializationCallbackReceiver_Abstract, kSerializationAttributesAbstractMember)
VO_DEFINE_CLASS(ISerializationCallbackReceiver_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "ISerializationCallbackReceiver", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS,
                ISERIALIZATIONCALLBACKRECEIVER_METHODS, nullptr)
} // namespace DorodEngine
