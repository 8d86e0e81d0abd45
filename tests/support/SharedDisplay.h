#pragma once

namespace testing_support
{
// Lets a test process live beside others on one X server: a window of
// another process that vanishes mid-request is no reason to end this one.
void shareTheDisplay();
} // namespace testing_support
