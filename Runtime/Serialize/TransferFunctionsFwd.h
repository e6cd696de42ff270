// The transfer kinds, declared for the headers of serialized classes. Every
// serialized class writes one Transfer function template; Object has one
// virtual slot per kind, which DOROD_IMPLEMENT_SERIALIZE fills with that
// function's instantiation (see Runtime/BaseClasses/ObjectDefines.h).
#pragma once

class StreamedBinaryWriter;
class StreamedBinaryReader;
class PPtrRemapper;
class TypeTreeGenerator;
class SafeBinaryReader;
