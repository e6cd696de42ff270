// The store-review controller's stand-in: every review request is counted
// in "storekit/review-requests.txt" (one decimal number) under the
// persistent data folder; no prompt is ever shown.
#pragma once

#include <string>

namespace storekit
{
// The folder the count lives under (empty: requests are not counted).
void SetPersistentFolder(const std::string& folder);
// The requests counted so far; -1 when the count file does not read as a
// number (it is then left as it is and no further request is counted).
long ReviewRequestCount();
} // namespace storekit

// The game's native entry: asks the platform for its review prompt.
extern "C" void RequestStoreReview();
