/*
 * Hashes a byte buffer in one go with SHA1 and returns the digest as hex text; Sha1HexString
 * forwards to ComputeSHA1Hex, so both give the same answer.
 */
#include "Classes/Dorod/ComputeSHA1Hex.h"

#include "Classes/Dorod/SHA1.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

core::string ComputeSHA1Hex(const void* bytes, size_t length)
{
    if (bytes == nullptr && length != 0)
    {
        LogStringToConsole("ComputeSHA1Hex: no bytes given for a non-empty length", 0, __FILE__, __LINE__,
                           kLogModeErrorWithPlace, 0, 0, nullptr);
        // The empty string cannot be mistaken for a digest, which has 40 digits.
        return core::string(kMemString);
    }
    SHA1 sha1;
    sha1.Update(bytes, length);
    uint8_t digest[SHA1::kDigestLength];
    sha1.Final(digest);
    return BytesToHexString(digest, sizeof(digest));
}

core::string Sha1HexString(const void* bytes, size_t count)
{
    return ComputeSHA1Hex(bytes, count);
}
