#pragma once

#include "engine/Shuffler.h"

// The players' loop read: both channels at a run of read positions, with the
// windowed-sinc interpolator of Dsp::Sinc. One call reads the positions a
// voice takes over many output samples, so the choice between the AVX2 and
// the plain build of the read is made once per run, a kernel that stays from
// sample to sample stays in registers, and a kernel that moves every sample
// (a pitched voice) is built and applied in one pass.
namespace VoiceRead
{
// positions: count read positions, each 0 <= x < length. speed: source
// samples per output sample, its magnitude; above 1 the kernel widens so
// that pitched-up reads do not alias. kernel: the voice's last kernel,
// reused while its fraction and speed stay and left as the last one used.
void readRun (Shuffler::Kernel& kernel, const float* left, const float* right, int length, const double* positions,
              int count, double speed, float* outLeft, float* outRight) noexcept;
} // namespace VoiceRead
