// SpaceShooter.XmlFile<T>: an object of the data class T as an XML text file
// and back, through the class library's XML serializer (VoXmlSerializer.h).
// The serialized text starts with U+FEFF, the byte-order mark of its UTF-8
// bytes; Save and Load log every success and failure through GameLog and
// never raise: they answer false after the log line.
//
// Save writes a temporary file beside the path and renames it over the old
// file, so that a write that fails leaves the old file whole.
//
//     XmlFile<Settings_o>::Save(path, settings);
//     Settings_o* read = nullptr;
//     if (XmlFile<Settings_o>::Load(path, &read)) ...
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <string>

namespace SpaceShooter
{
// The operations over the class of T.
struct XmlFileStore
{
    // UTF-8 without a byte-order mark; decoding keeps a mark as U+FEFF.
    static std::string ToUtf8(vo::Vo2ZozString* text);
    static vo::Vo2ZozString* FromUtf8(const std::string& bytes);
    // Raise what the serializer raises.
    static vo::Vo2ZozString* Serialize(vo::Vo2ZozObject* value, vo::ClassInfo* klass);
    static vo::Vo2ZozObject* Deserialize(vo::Vo2ZozString* text, vo::ClassInfo* klass);
    static bool Save(vo::Vo2ZozString* path, vo::Vo2ZozObject* value, vo::ClassInfo* klass);
    // value is left as it was on failure.
    static bool Load(vo::Vo2ZozString* path, vo::Vo2ZozObject** value, vo::ClassInfo* klass);
};

template <class T> struct XmlFile
{
    static std::string ToUtf8(vo::Vo2ZozString* text) { return XmlFileStore::ToUtf8(text); }
    static vo::Vo2ZozString* FromUtf8(const std::string& bytes) { return XmlFileStore::FromUtf8(bytes); }
    static vo::Vo2ZozString* Serialize(T* value) { return XmlFileStore::Serialize(value, T::vo_Class()); }
    static T* Deserialize(vo::Vo2ZozString* text)
    {
        return static_cast<T*>(XmlFileStore::Deserialize(text, T::vo_Class()));
    }
    static bool Save(vo::Vo2ZozString* path, T* value) { return XmlFileStore::Save(path, value, T::vo_Class()); }
    static bool Load(vo::Vo2ZozString* path, T** value)
    {
        vo::Vo2ZozObject* read = nullptr;
        if (!XmlFileStore::Load(path, &read, T::vo_Class()))
            return false;
        *value = static_cast<T*>(read);
        return true;
    }
};
} // namespace SpaceShooter
