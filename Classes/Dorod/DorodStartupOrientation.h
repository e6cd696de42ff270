// The screen orientation start-up requests for the player setting
// `defaultScreenOrientation`.
#pragma once

// The setting 0 gives 1 (portrait), 1 gives 2 (portrait upside down), 2 gives 4
// (landscape right), 3 gives 3 (landscape left), 4 gives 5 (auto rotation);
// any other setting requests nothing and gives 0.
int DorodRequestedOrientationForSetting(int defaultScreenOrientation);
