// An upload handler over a copy of a byte payload.
#pragma once

#include "Modules/DorodWebRequest/UploadHandler.h"

class UploadHandlerRaw : public UploadHandler
{
public:
    // Copies the payload when data is not null and length is not 0; else
    // the handler has no payload.
    UploadHandlerRaw(const void* data, size_t length);
    ~UploadHandlerRaw() override;

    void Rewind() override { m_Position = 0; }
    size_t ReadData(void* destination, size_t size, size_t count) override;
    size_t GetRemaining() const override { return m_Position < m_Size ? static_cast<size_t>(m_Size - m_Position) : 0; }
    const uint8_t* GetData() const override { return m_Payload; }
    size_t GetBytesSent() const override { return static_cast<size_t>(m_Position); }
    float GetProgress() const override;

private:
    uint8_t* m_Payload = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};
