// System.Xml.Serialization.XmlSerializer of the class library, in its least
// form: an object of a plain class as an XML document and back.
//
// The document is one root element named by the class, one child element per
// public instance field in declaration order, written as the standard
// serializer writes them:
//
//     <?xml version="1.0" encoding="utf-8"?>
//     <Record xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
//       <count>3</count>
//       <names>
//         <string>a</string>
//       </names>
//     </Record>
//
// Members of bool, the integer types, float, double, string, an enumeration
// (its member name), a nested plain class, and a one-dimensional array or
// List<T> of those are supported; a null string, object or collection is left
// out (reading leaves the member as the constructor made it). Any other
// member kind raises System.NotSupportedException naming it. Reading takes
// what the writer writes and any well-formed document of that shape: unknown
// elements and attributes are skipped, comments, CDATA and character
// references read as the standard does. A malformed document, a document
// type declaration, a root of another name, nesting deeper than 64 levels or
// a value that does not read as its member's type raises
// System.InvalidOperationException "There is an error in XML document (...)".
// Reading allocates in proportion to the document's size.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstddef>
#include <string>

namespace vo
{
// The document's UTF-8 bytes, after the byte-order mark EF BB BF.
std::string XmlSerialize(Vo2ZozObject* object, ClassInfo* klass);
// A new object of klass (its parameterless constructor run) filled from the
// document; a byte-order mark at the start is skipped.
Vo2ZozObject* XmlDeserialize(const char* bytes, size_t length, ClassInfo* klass);
} // namespace vo
