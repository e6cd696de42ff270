/*
 * Turns managed objects into XML files and back. Save goes from object to XML text to UTF-8 bytes
 * to file, and Load takes the same path in reverse. The conversions raise on failure, while Save
 * and Load catch managed exceptions, log them and answer false.
 */
#include "Managed/Game/Services/XmlFile.h"

#include "Managed/Game/Services/FileText.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/ScriptingRuntime/VoXmlSerializer.h"

namespace SpaceShooter
{
namespace
{
// The line names the action, the path, the exception's class and its message, in the form
// "XmlFile: loading a.xml failed: class: message".
void LogXmlFailure(const char* what, vo::Vo2ZozString* path, const vo::ManagedException& failure)
{
    vo::Vo2ZozException* exception = failure.GetException();
    GameLog_o::LogError(vo::Format("XmlFile: {0} {1} failed: {2}: {3}", what, path,
                                   vo::ClassGetFullName(exception->klass), exception->message));
}
} // namespace

std::string XmlFileStore::ToUtf8(vo::Vo2ZozString* text)
{
    return Utf8Of(vo::NullCheck(text));
}

vo::Vo2ZozString* XmlFileStore::FromUtf8(const std::string& bytes)
{
    return StringOfUtf8(bytes);
}

vo::Vo2ZozString* XmlFileStore::Serialize(vo::Vo2ZozObject* value, vo::ClassInfo* klass)
{
    return FromUtf8(vo::XmlSerialize(value, klass));
}

vo::Vo2ZozObject* XmlFileStore::Deserialize(vo::Vo2ZozString* text, vo::ClassInfo* klass)
{
    const std::string bytes = ToUtf8(text);
    vo::Vo2ZozObject* value = vo::XmlDeserialize(bytes.data(), bytes.size(), klass);
    // XmlFile<T> casts the result to T without a check of its own, so an object of an unrelated
    // class has to be stopped here. Null passes through for the caller to judge.
    if (value != nullptr && !vo::ClassIsAssignableFrom(klass, value->klass))
        vo::RaiseInvalidCastException(value->klass, klass);
    return value;
}

bool XmlFileStore::Save(vo::Vo2ZozString* path, vo::Vo2ZozObject* value, vo::ClassInfo* klass)
{
    // The arguments are evaluated before ReplaceFileBytes is entered, so an object that cannot be
    // serialized leaves the file untouched.
    try
    {
        // The text's U+FEFF becomes the file's byte-order mark.
        ReplaceFileBytes(Utf8Of(vo::NullCheck(path)), ToUtf8(Serialize(value, klass)));
        GameLog_o::Log(vo::Format("XmlFile: saved {0}", path));
        return true;
    }
    catch (const vo::ManagedException& failure)
    {
        LogXmlFailure("saving", path, failure);
        return false;
    }
}

bool XmlFileStore::Load(vo::Vo2ZozString* path, vo::Vo2ZozObject** value, vo::ClassInfo* klass)
{
    try
    {
        std::string bytes = ReadFileBytes(Utf8Of(vo::NullCheck(path)));
        // The text reader drops the byte-order mark.
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            bytes.erase(0, 3);
        vo::Vo2ZozObject* read = Deserialize(FromUtf8(bytes), klass);
        // Raising sends an empty result through the same logging and false answer as other
        // failures, before the out value is written.
        if (read == nullptr)
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "The document holds no object."));
        *value = read;
        GameLog_o::Log(vo::Format("XmlFile: loaded {0}", path));
        return true;
    }
    catch (const vo::ManagedException& failure)
    {
        LogXmlFailure("loading", path, failure);
        return false;
    }
}
} // namespace SpaceShooter
