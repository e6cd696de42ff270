// SpaceShooter.SaveCipher: the save data's cipher. Blowfish (64-bit blocks,
// 16 rounds, keys of 1 to 56 bytes) over byte arrays in ECB and CBC mode
// with zero padding, and text front ends that carry the result as
// hexadecimal text: EncryptText gives 16 digits of initialisation vector,
// then two digits a cipher byte; DecryptText reads the vector back from the
// front, deciphers, and drops the padding (every character with code 0).
// Texts cross as UTF-8 (byte for byte US-ASCII for ASCII text).
//
// The vector of EncryptText is drawn once per object (the first call without
// one set) from the system's secure random source; tests replace that
// source with SetSaveCipherRandomSource. A block's halves live in the
// object: one object is for one thread.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstddef>
#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveCipher, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, vo::Array<uint32_t>*, sbox0),
    FIELD(Private, vo::Array<uint32_t>*, sbox1),
    FIELD(Private, vo::Array<uint32_t>*, sbox2),
    FIELD(Private, vo::Array<uint32_t>*, sbox3),
    FIELD(Private, vo::Array<uint32_t>*, pArray),
    FIELD(Private, vo::Array<uint8_t>*, key),
    FIELD(Private, uint32_t, leftHalf),
    FIELD(Private, uint32_t, rightHalf),
    FIELD(Private, vo::Array<uint8_t>*, iv),
    FIELD(Private, bool, ivSet),
    FIELD(Private, bool, littleEndianBlocks),
    // The key as hexadecimal text (HexToBytes), or as bytes.
    CTOR(Public, (vo::Vo2ZozString * keyText)),
    CTOR(Public, (vo::Array<uint8_t> * keyBytes)),
    METHOD(Public, vo::Vo2ZozString*, EncryptText, (vo::Vo2ZozString * text)),
    METHOD(Public, vo::Vo2ZozString*, DecryptText, (vo::Vo2ZozString * text)),
    METHOD(Public, vo::Vo2ZozString*, EncryptTextEcb, (vo::Vo2ZozString * text)),
    METHOD(Public, vo::Vo2ZozString*, DecryptTextEcb, (vo::Vo2ZozString * text)),
    METHOD(Public, vo::Array<uint8_t>*, EncryptBytes, (vo::Array<uint8_t> * bytes)),
    METHOD(Public, vo::Array<uint8_t>*, DecryptBytes, (vo::Array<uint8_t> * bytes)),
    METHOD(Public, vo::Array<uint8_t>*, EncryptBytesEcb, (vo::Array<uint8_t> * bytes)),
    METHOD(Public, vo::Array<uint8_t>*, DecryptBytesEcb, (vo::Array<uint8_t> * bytes)),
    PROPERTY(Public, vo::Array<uint8_t>*, Iv, get, set),
    METHOD(Public, vo::Array<uint8_t>*, SetRandomIv, ()),
    PROPERTY(Public, bool, LittleEndianBlocks, get, set),
    STATIC_METHOD(Public, vo::Vo2ZozString*, BytesToHex, (vo::Array<uint8_t> * bytes)),
    STATIC_METHOD(Public, vo::Array<uint8_t>*, HexToBytes, (vo::Vo2ZozString * text)),
    // '0'-'9' 0 to 9, 'a'-'z' and 'A'-'Z' 10 to 35, anything else 0.
    STATIC_METHOD(Public, int32_t, HexDigitValue, (char16_t c)),
    // Byte 3 (most significant), 2, 1 and 0 of a word.
    STATIC_METHOD(Public, uint8_t, ByteOfWord, (uint32_t word)),
    STATIC_METHOD(Public, uint8_t, Byte2OfWord, (uint32_t word)),
    STATIC_METHOD(Public, uint8_t, Byte1OfWord, (uint32_t word)),
    STATIC_METHOD(Public, uint8_t, Byte0OfWord, (uint32_t word)),
    METHOD(Private, void, SetupKey, (vo::Array<uint8_t> * keyBytes)),
    METHOD(Private, void, Encipher, ()),
    METHOD(Private, void, Decipher, ()),
    METHOD(Private, uint32_t, Round, (uint32_t a, uint32_t b, int32_t n)),
    METHOD(Private, void, SetBlock, (vo::Array<uint8_t> * block, int32_t offset)),
    METHOD(Private, void, GetBlock, (vo::Array<uint8_t> * block, int32_t offset)),
    METHOD(Private, void, EncryptBlock, (vo::Array<uint8_t> * block, int32_t offset)),
    METHOD(Private, void, DecryptBlock, (vo::Array<uint8_t> * block, int32_t offset)),
    STATIC_METHOD(Private, void, XorBlock, (vo::Array<uint8_t> * block, int32_t offset, vo::Array<uint8_t>* with)),
    METHOD(Private, vo::Array<uint8_t>*, CryptEcb, (vo::Array<uint8_t> * bytes, bool decrypt)),
    METHOD(Private, vo::Array<uint8_t>*, CryptCbc, (vo::Array<uint8_t> * bytes, bool decrypt)),
    STATIC_METHOD(Private, vo::Array<uint32_t>*, InitialP, ()),
    STATIC_METHOD(Private, vo::Array<uint32_t>*, InitialS0, ()),
    STATIC_METHOD(Private, vo::Array<uint32_t>*, InitialS1, ()),
    STATIC_METHOD(Private, vo::Array<uint32_t>*, InitialS2, ()),
    STATIC_METHOD(Private, vo::Array<uint32_t>*, InitialS3, ()));

// The cipher's random source: fills count bytes; false when it failed. The
// default reads getrandom. Passing nullptr restores the default; returns the
// source it replaced.
using SaveCipherRandomSource = bool (*)(uint8_t* bytes, size_t count);
SaveCipherRandomSource SetSaveCipherRandomSource(SaveCipherRandomSource source);
} // namespace SpaceShooter
