/*
 * Copies one object's state onto another by streaming it into a temporary byte buffer and out
 * again. Writing, reading and describing the layout all go through VirtualRedirectTransfer, and
 * the helper passed in decides which happens. The stream holds bare values without field names, so
 * both passes must visit the same fields in the same order with the same flags. That is why the
 * copy compares types before it touches the buffer.
 */
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Utilities/Log.h"

bool WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t flags)
{
    buffer.clear();
    MemoryCacheWriter sink(buffer);
    StreamedBinaryWriter writer(flags);
    writer.GetCachedWriter().InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    // Taken before CompleteWriting, as the length the finished buffer must have.
    uint64_t written = writer.GetCachedWriter().GetPosition();
    bool completed = writer.GetCachedWriter().CompleteWriting();
    if (!completed || buffer.size() != written)
    {
        LogString("Error while writing serialized data.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}

bool ReadObjectFromBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t flags)
{
    MemoryCacheReader source(buffer);
    StreamedBinaryReader reader(flags, object.GetMemoryLabel());
    reader.GetCachedReader().InitRead(source, 0, buffer.size());
    object.VirtualRedirectTransfer(reader);
    bool outOfBounds = reader.GetCachedReader().HasOutOfBoundsError();
    uint64_t end = reader.GetCachedReader().End();
    // Either sign of overrun counts. With 6 bytes holding a game object, the layer takes 4 and the
    // name's 4-byte count would end at 8. Fields already transferred are not rolled back.
    if (end > buffer.size() || outOfBounds)
    {
        LogString("Error while reading serialized data.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}

namespace
{
// Builds both trees with the flag the copy itself uses, so they describe the layout that would be
// streamed.
bool SameTypeTrees(Object& source, Object& destination)
{
    TypeTree sourceTree;
    TypeTreeGenerator sourceGenerator(kIgnoreOwnerReferences, sourceTree);
    source.VirtualRedirectTransfer(sourceGenerator);
    TypeTree destinationTree;
    TypeTreeGenerator destinationGenerator(kIgnoreOwnerReferences, destinationTree);
    destination.VirtualRedirectTransfer(destinationGenerator);
    return TypeTreesEqual(sourceTree, destinationTree);
}
} // namespace

void CopySerializedData(Object& source, Object& destination)
{
    // The cheap type test runs first; trees are built only when objects of one type can differ in
    // layout.
    if (source.GetType() != destination.GetType() ||
        (source.HasPerObjectLayout() && !SameTypeTrees(source, destination)))
    {
        LogString("Source and Destination Types do not match", __FILE__, __LINE__, kLogModeError);
        return;
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // After a write error the read still runs on what the buffer holds.
    WriteObjectToBuffer(source, buffer, kIgnoreOwnerReferences);
    ReadObjectFromBuffer(destination, buffer, kIgnoreOwnerReferences);
    destination.CheckConsistency();
    destination.AwakeAfterLoad(0);
}
