#pragma once

// Marks a hot loop function to be built twice, for AVX2 and for the plain
// x86-64 baseline, the program choosing one when it loads. Only for code whose
// result does not depend on the choice: the same operations in the same order
// on wider registers, and no fused multiply-adds (AVX2 alone does not allow the
// compiler to contract). Sanitizer builds, whose runtime starts after such
// choices are made, and other compilers and processors keep the one plain form.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_ADDRESS__) \
    && ! defined(__SANITIZE_THREAD__)
    #define VANTORIK_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
    #define VANTORIK_WIDE_CLONES
#endif
