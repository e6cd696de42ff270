// The operation scripts wait on for a web request: done in the request's
// done states, its progress the mean of the two handlers' progress. Holds one
// reference on the request.
#pragma once

#include "Runtime/Serialize/AsyncOperation.h"

class DorodWebRequest;

class DorodWebRequestAsyncOperation : public AsyncOperation
{
public:
    DorodWebRequestAsyncOperation(MemLabel label, DorodWebRequest* request);
    ~DorodWebRequestAsyncOperation() override;

    bool IsDone() const override;
    float GetProgress() const override;
    DorodWebRequest* GetRequest() const { return m_Request; }

private:
    DorodWebRequest* m_Request;
};
