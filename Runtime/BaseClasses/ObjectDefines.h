// The declarations every engine class carries.
//
// In the header, first thing in the class body:
//
//     class Transform : public Dorod::Component
//     {
//         DOROD_DECLARE_OBJECT(Transform, Dorod::Component)
//         DOROD_DECLARE_SERIALIZE(Transform)        // serialized classes only
//     public:
//         Transform(MemLabel label, ObjectCreationMode mode);
//         ...
//     };
//
// In the source:
//
//     DOROD_IMPLEMENT_OBJECT(Transform)            // or ..._ABSTRACT_OBJECT
//
//     template<class TransferFunction>
//     void Transform::Transfer(TransferFunction& transfer)
//     {
//         Super::Transfer(transfer);
//         TRANSFER(m_LocalRotation);
//     }
//     DOROD_IMPLEMENT_SERIALIZE(Transform)
//
//     void RegisterClass_Transform()
//     {
//         TypeRegistrationDesc desc = MakeTypeRegistration<Transform>(4, "Transform", "");
//         desc.initializeClass = &Transform::InitializeClass;
//         GetTypeRegistry().RegisterType(desc);
//     }
//
// and the registration function goes into Runtime/Engine/EngineClassList.h.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/TypeRecord.h"

// Names the class and its base, declares its static record and its factory
// and overrides GetType. Leaves the class body in private access.
#define DOROD_DECLARE_OBJECT(TYPE, BASE)                                      \
public:                                                                       \
    typedef TYPE ThisType;                                                    \
    typedef BASE Super;                                                       \
    static TypeRecord s_TypeRecord;                                           \
    static Object* CreateInstance(MemLabel label, ObjectCreationMode mode);   \
    const TypeRecord* GetType() const override { return &s_TypeRecord; }      \
                                                                              \
private:

// Defines the record (placeholder value until registration) and a factory
// that allocates the object under the label (alignment 16) and constructs it.
#define DOROD_IMPLEMENT_OBJECT(TYPE)                                          \
    TypeRecord TYPE::s_TypeRecord;                                            \
    Object* TYPE::CreateInstance(MemLabel label, ObjectCreationMode mode)     \
    {                                                                         \
        return ObjectFactoryHelper<TYPE>::Create(label, mode);                \
    }

// The factory alone, for the few classes of higher subsystems that the object
// model tests by type (MonoBehaviour, Camera, AssetBundle, Sprite,
// SpriteRenderer): their records are defined in the object model
// (Runtime/BaseClasses/KnownTypeRecords.cpp), so that those tests link without
// the subsystem; the subsystem's registration fills the record as for any class.
#define DOROD_IMPLEMENT_OBJECT_FACTORY(TYPE)                                  \
    Object* TYPE::CreateInstance(MemLabel label, ObjectCreationMode mode)     \
    {                                                                         \
        return ObjectFactoryHelper<TYPE>::Create(label, mode);                \
    }

// For abstract classes: the factory always answers null.
#define DOROD_IMPLEMENT_ABSTRACT_OBJECT(TYPE)                                 \
    TypeRecord TYPE::s_TypeRecord;                                            \
    Object* TYPE::CreateInstance(MemLabel, ObjectCreationMode)                \
    {                                                                         \
        return nullptr;                                                       \
    }

// Declares the class's Transfer template and its overrides of the five
// transfer slots. Leaves the class body in private access.
#define DOROD_DECLARE_SERIALIZE(TYPE)                                         \
public:                                                                       \
    template<class TransferFunction>                                          \
    void Transfer(TransferFunction& transfer);                                \
    void VirtualRedirectTransfer(StreamedBinaryWriter& transfer) override;    \
    void VirtualRedirectTransfer(StreamedBinaryReader& transfer) override;    \
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override;            \
    void VirtualRedirectTransfer(TypeTreeGenerator& transfer) override;       \
    void VirtualRedirectTransfer(SafeBinaryReader& transfer) override;        \
                                                                              \
private:

// After the Transfer template's definition in the class's source (which
// includes Runtime/Serialize/TransferFunctions.h): fills the slots and
// instantiates Transfer for every kind, so subclasses in other sources can
// call Super::Transfer. The type-tree and tolerant-reading slots open the
// object's root node ("Base") around the fields.
#define DOROD_IMPLEMENT_SERIALIZE(TYPE)                                                  \
    template void TYPE::Transfer(StreamedBinaryWriter& transfer);                        \
    template void TYPE::Transfer(StreamedBinaryReader& transfer);                        \
    template void TYPE::Transfer(PPtrRemapper& transfer);                                \
    template void TYPE::Transfer(TypeTreeGenerator& transfer);                           \
    template void TYPE::Transfer(SafeBinaryReader& transfer);                            \
    void TYPE::VirtualRedirectTransfer(StreamedBinaryWriter& transfer) { Transfer(transfer); } \
    void TYPE::VirtualRedirectTransfer(StreamedBinaryReader& transfer) { Transfer(transfer); } \
    void TYPE::VirtualRedirectTransfer(PPtrRemapper& transfer) { Transfer(transfer); }   \
    void TYPE::VirtualRedirectTransfer(TypeTreeGenerator& transfer) { transfer.TransferRoot(*this); } \
    void TYPE::VirtualRedirectTransfer(SafeBinaryReader& transfer) { transfer.TransferRoot(*this); }

// One field under its own member name.
#define TRANSFER(FIELD) transfer.Transfer(FIELD, #FIELD)
