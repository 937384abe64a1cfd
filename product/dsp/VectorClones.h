#pragma once

// KAVOR_VECTOR_CLONES before a per-block function builds it twice, for the x86-64 baseline and
// for AVX2, and lets the loader pick one for the processor it runs on (GCC's target_clones, an
// ELF indirect function). AVX2 only: no FMA, and the library never contracts a multiply and an
// add (-ffp-contract=off), so both builds round every operation alike and give the same samples;
// the wider registers and three-operand instructions only save work. Elsewhere (other compilers,
// Windows, which has no indirect functions) the functions are built once.
//
// GCC clones neither virtual functions nor member function templates: those hand their block to
// a non-virtual function that carries the clones, with the template inlined into it.

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__ELF__) \
    && ! defined(KAVOR_NO_VECTOR_CLONES)
 #define KAVOR_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
 #define KAVOR_INLINE_INTO_CLONES __attribute__ ((always_inline)) inline
#else
 #define KAVOR_VECTOR_CLONES
 #define KAVOR_INLINE_INTO_CLONES inline
#endif
