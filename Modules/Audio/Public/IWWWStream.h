// A download seen as a stream of bytes that are still arriving: what an audio
// clip made from a download reads its sound from. The web request module's
// audio download adapter implements it over a buffer download handler.
// Counted: the maker holds one reference, each clip reading it another. The
// data, size and done state may change on the download's threads; a reader
// looks at them only between LockHook and UnlockHook.
#pragma once

#include <cstddef>
#include <cstdint>

class IWWWStream
{
public:
    IWWWStream() = default;
    IWWWStream(const IWWWStream&) = delete;
    IWWWStream& operator=(const IWWWStream&) = delete;

    virtual void Retain() = 0;
    // The last release destroys the stream.
    virtual void Release() = 0;
    virtual bool IsDone() const = 0;
    virtual void LockHook() = 0;
    virtual void UnlockHook() = 0;
    // The expected total length in bytes (the received length once done).
    virtual size_t GetSize() const = 0;
    // The bytes received so far and their count.
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetDataSize() const = 0;
    virtual float GetProgress() const = 0;
    virtual float GetTimeRemaining() const = 0;

protected:
    virtual ~IWWWStream() {}
};
