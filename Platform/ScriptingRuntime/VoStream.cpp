/*
 * Declares the abstract managed class System.IO.Stream and lets native code call its members on a
 * stream object. Each public helper packs its arguments as pointers and names a member; the shared
 * call path finds that member's declaration on the base class, resolves it to the object's own
 * implementation, invokes it and unboxes the result.
 */
#include "Platform/ScriptingRuntime/VoStream.h"

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace vo
{
namespace
{
struct Stream_o : Vo2ZozObject
{
    VO_CLASS();
};

// Being noreturn, this lets the placeholder bodies below have non-void return types without a
// return statement.
[[noreturn]] void RaiseAbstract()
{
    Raise(CreateException(corlib::NotSupportedException(), "Stream member not implemented by this stream."));
}
bool Stream_get_CanRead(Stream_o*) { RaiseAbstract(); }
bool Stream_get_CanSeek(Stream_o*) { RaiseAbstract(); }
int64_t Stream_get_Length(Stream_o*) { RaiseAbstract(); }
int32_t Stream_Read(Stream_o*, Array<uint8_t>*, int32_t, int32_t) { RaiseAbstract(); }
int64_t Stream_Seek(Stream_o*, int64_t, int32_t) { RaiseAbstract(); }

constexpr uint16_t kVoStreamAbstractMember = kMethodPublic | kMethodVirtual | kMethodAbstract | kMethodNewSlot;
#define STREAM_METHODS(METHOD)                                                 \
    METHOD(get_CanRead, Stream_get_CanRead, kVoStreamAbstractMember | kMethodSpecialName) \
    METHOD(get_CanSeek, Stream_get_CanSeek, kVoStreamAbstractMember | kMethodSpecialName) \
    METHOD(get_Length, Stream_get_Length, kVoStreamAbstractMember | kMethodSpecialName)   \
    METHOD(Read, Stream_Read, kVoStreamAbstractMember)                                   \
    METHOD(Seek, Stream_Seek, kVoStreamAbstractMember)
VO_DEFINE_CLASS(Stream_o, NoStatics, "mscorlib.dll", "System.IO", "Stream", ObjectParent,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, STREAM_METHODS, nullptr)

Vo2ZozObject* CallStreamMember(Vo2ZozObject* stream, const char* name, int parameterCount, void** args)
{
    // Name and parameter count must match an entry in STREAM_METHODS, since they are the only key
    // for the lookup.
    const MethodInfo* declared = ClassGetMethod(StreamClass(), name, parameterCount);
    const MethodInfo* method = GetVirtualMethod(NullCheck(stream), declared);
    return RuntimeInvoke(method, stream, args, nullptr);
}

template <class T> T Unboxed(Vo2ZozObject* boxed)
{
    // A null box leaves the zero value, so it reads as false or 0.
    T value{};
    if (boxed != nullptr)
        std::memcpy(&value, Unbox(boxed), sizeof(T));
    return value;
}
} // namespace

ClassInfo* StreamClass()
{
    // The static's initializer runs once, so the class is registered a single time, before the
    // first member lookup.
    static ClassInfo* s_Class = []() {
        ClassInfo* k = Stream_o::vo_Class();
        RegisterClass(k);
        return k;
    }();
    return s_Class;
}

bool StreamCanRead(Vo2ZozObject* stream)
{
    // Read as a byte, so that any nonzero value counts as true.
    return Unboxed<uint8_t>(CallStreamMember(stream, "get_CanRead", 0, nullptr)) != 0;
}

bool StreamCanSeek(Vo2ZozObject* stream)
{
    return Unboxed<uint8_t>(CallStreamMember(stream, "get_CanSeek", 0, nullptr)) != 0;
}

int64_t StreamLength(Vo2ZozObject* stream)
{
    return Unboxed<int64_t>(CallStreamMember(stream, "get_Length", 0, nullptr));
}

int32_t StreamRead(Vo2ZozObject* stream, Vo2ZozArray* buffer, int32_t offset, int32_t count)
{
    // The array reference is passed itself, the integers by address; order follows Stream_Read's
    // parameters.
    void* args[3] = {buffer, &offset, &count};
    return Unboxed<int32_t>(CallStreamMember(stream, "Read", 3, args));
}

int64_t StreamSeek(Vo2ZozObject* stream, int64_t offset, int32_t origin)
{
    void* args[2] = {&offset, &origin};
    return Unboxed<int64_t>(CallStreamMember(stream, "Seek", 2, args));
}
} // namespace vo
