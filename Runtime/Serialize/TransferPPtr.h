// The stored form of an object reference under every transfer kind.
//
// In memory a PPtr is one InstanceID. Stored, it is "m_FileID" ("int") and
// "m_PathID" ("SInt64"), 12 bytes with nothing between them. With
// kReadWriteFromSerializedFile the pair is the file-relative identifier that
// the persistent manager maps to and from the ID; otherwise "m_FileID" holds
// the ID itself and "m_PathID" is written as 0 and ignored when read. Without
// an installed persistent manager file-relative references map to null.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <type_traits>

// The object a reference read from a file names, for a transfer that links
// to it while reading. A read from a serialized file runs inside the
// persistent manager's read of the object (on the loading thread or the main
// thread): the target is produced or taken from the loading queue there and
// read afterwards, never loaded recursively. Other reads resolve as usual.
template<class T, class TransferFunction>
T* ResolvePPtrWhileReading(const PPtr<T>& reference, const TransferFunction& transfer)
{
    const bool fromFile = (transfer.GetFlags() & kThreadedSerialization) != 0;
    Object* object = ResolveInstanceIDForLoading(reference.GetInstanceID(), fromFile);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// The ID side of TransferPPtr, shared by every referenced class.
template<class TransferFunction>
void TransferInstanceIDAsPPtr(InstanceID& id, TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeGenerator>)
    {
        transfer.BeginTransfer("m_FileID", "int", nullptr, kHideInEditorMask);
        transfer.SetCurrentByteSize(4);
        transfer.EndTransfer();
        transfer.BeginTransfer("m_PathID", "SInt64", nullptr, kHideInEditorMask);
        transfer.SetCurrentByteSize(8);
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        transfer.RemapInstanceID(id);
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWriter>)
    {
        LocalSerializedObjectIdentifier identifier;
        if (transfer.IsSerializingForFile())
        {
            if (PersistentManager* manager = GetPersistentManagerPtr())
                manager->InstanceIDToLocalIdentifier(id, identifier);
        }
        else
            identifier.localSerializedFileIndex = id;
        transfer.TransferBasicData(identifier.localSerializedFileIndex);
        transfer.TransferBasicData(identifier.localIdentifierInFile);
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        LocalSerializedObjectIdentifier identifier;
        transfer.TransferBasicData(identifier.localSerializedFileIndex);
        transfer.TransferBasicData(identifier.localIdentifierInFile);
        if (transfer.IsSerializingForFile())
        {
            id = kInstanceIDNone;
            if (PersistentManager* manager = GetPersistentManagerPtr())
                manager->LocalIdentifierToInstanceID(identifier, id);
        }
        else
            id = identifier.localSerializedFileIndex;
    }
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
    {
        LocalSerializedObjectIdentifier identifier;
        transfer.Transfer(identifier.localSerializedFileIndex, "m_FileID");
        transfer.Transfer(identifier.localIdentifierInFile, "m_PathID");
        if (transfer.IsSerializingForFile())
        {
            id = kInstanceIDNone;
            if (PersistentManager* manager = GetPersistentManagerPtr())
                manager->LocalIdentifierToInstanceID(identifier, id);
        }
        else
            id = identifier.localSerializedFileIndex;
    }
    else if constexpr (kIsJSONTransfer<TransferFunction>)
    {
        // Instance IDs, and only for a transfer that asks for references.
        if ((transfer.GetFlags() & kJSONObjectReferences) == 0)
            return;
        int32_t fileID = id;
        int64_t pathID = 0;
        transfer.Transfer(fileID, "m_FileID");
        if constexpr (TransferFunction::IsReading())
        {
            const bool readFileID = transfer.DidReadLastProperty();
            transfer.Transfer(pathID, "m_PathID");
            if (readFileID)
                id = fileID;
        }
        else
            transfer.Transfer(pathID, "m_PathID");
    }
    else
    {
        static_assert(!sizeof(TransferFunction), "an unknown transfer kind");
    }
}

template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer)
{
    InstanceID id = pptr.GetInstanceID();
    TransferInstanceIDAsPPtr(id, transfer);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        pptr.SetInstanceID(id);
}
