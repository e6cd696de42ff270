#include "Runtime/Utilities/CallbackArray.h"

#include "Runtime/Utilities/Log.h"

// Readers of the player log key this message by the line it has always carried.
static const int32_t kCallbackRegistrationFailedLine = 172;

void ReportCallbackRegistrationFailed()
{
    LogStringToConsole("Callback registration failed. Increase kMaxCallback.", 0, __FILE__,
                       kCallbackRegistrationFailedLine, kLogModeErrorWithPlace, 0, 0, nullptr);
}

void ReportCallbackRegistrationWithoutFunction()
{
    LogStringToConsole("Callback registration failed. No callback function given.", 0, __FILE__, __LINE__,
                       kLogModeErrorWithPlace, 0, 0, nullptr);
}
