#pragma once

// Two doubles handled as one value (left and right of a stereo frame). On x86-64 it sits in one
// SSE2 register, which every x86-64 processor has; elsewhere it is two plain doubles. Either way
// each lane is computed with exactly the scalar operations written, so results do not change.

#include "DspBlocks.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KAVOR_DOUBLE_PAIR_SSE2 1
#endif

namespace kavor
{

#if KAVOR_DOUBLE_PAIR_SSE2

struct DoublePair
{
    __m128d v;

    static DoublePair of (double left, double right) noexcept { return { _mm_set_pd (right, left) }; }
    static DoublePair both (double x) noexcept { return { _mm_set1_pd (x) }; }
    static DoublePair load (const StereoFrame& f) noexcept { return { _mm_loadu_pd (&f.left) }; }
    static DoublePair loadTwo (const double* p) noexcept { return { _mm_loadu_pd (p) }; }
    // For addresses known to be 16-byte aligned; lets the load fold into the arithmetic.
    static DoublePair loadAligned (const double* p) noexcept { return { _mm_load_pd (p) }; }
    void store (StereoFrame& f) const noexcept { _mm_storeu_pd (&f.left, v); }
    double left() const noexcept { return _mm_cvtsd_f64 (v); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    StereoFrame frame() const noexcept { return { left(), right() }; }
};

inline DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
inline DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
inline DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
inline DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { _mm_div_pd (a.v, b.v) }; }

// Clears the sign bits, as std::abs does per lane.
inline DoublePair abs (DoublePair a) noexcept { return { _mm_andnot_pd (_mm_set1_pd (-0.0), a.v) }; }

// Correctly rounded per lane, as std::sqrt.
inline DoublePair sqrt (DoublePair a) noexcept { return { _mm_sqrt_pd (a.v) }; }

// Per lane: a where a < b, otherwise otherwise.
inline DoublePair whereLess (DoublePair a, DoublePair b, DoublePair otherwise) noexcept
{
    const __m128d less = _mm_cmplt_pd (a.v, b.v);
    return { _mm_or_pd (_mm_and_pd (less, a.v), _mm_andnot_pd (less, otherwise.v)) };
}

// Per-lane comparison results, for choosing between two computed values lane by lane.
struct DoublePairMask
{
    __m128d m;
};

inline DoublePairMask lessThan (DoublePair a, DoublePair b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline DoublePairMask greaterThan (DoublePair a, DoublePair b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline DoublePairMask operator| (DoublePairMask a, DoublePairMask b) noexcept { return { _mm_or_pd (a.m, b.m) }; }
inline bool allLanes (DoublePairMask a) noexcept { return _mm_movemask_pd (a.m) == 3; }

// Per lane: a where the mask is set, otherwise b.
inline DoublePair select (DoublePairMask mask, DoublePair a, DoublePair b) noexcept
{
    return { _mm_or_pd (_mm_and_pd (mask.m, a.v), _mm_andnot_pd (mask.m, b.v)) };
}

// Two separate arrays' elements at one index as a pair, and back.
inline DoublePair loadLanes (const double* left, const double* right) noexcept
{
    return { _mm_loadh_pd (_mm_load_sd (left), right) };
}

inline void storeLanes (DoublePair a, double* left, double* right) noexcept
{
    _mm_storel_pd (left, a.v);
    _mm_storeh_pd (right, a.v);
}

#else

struct DoublePair
{
    double l;
    double r;

    static DoublePair of (double left, double right) noexcept { return { left, right }; }
    static DoublePair both (double x) noexcept { return { x, x }; }
    static DoublePair load (const StereoFrame& f) noexcept { return { f.left, f.right }; }
    static DoublePair loadTwo (const double* p) noexcept { return { p[0], p[1] }; }
    static DoublePair loadAligned (const double* p) noexcept { return { p[0], p[1] }; }
    void store (StereoFrame& f) const noexcept { f = { l, r }; }
    double left() const noexcept { return l; }
    double right() const noexcept { return r; }
    StereoFrame frame() const noexcept { return { l, r }; }
};

inline DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { a.l + b.l, a.r + b.r }; }
inline DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { a.l - b.l, a.r - b.r }; }
inline DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { a.l * b.l, a.r * b.r }; }
inline DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { a.l / b.l, a.r / b.r }; }

inline DoublePair abs (DoublePair a) noexcept { return { std::abs (a.l), std::abs (a.r) }; }
inline DoublePair sqrt (DoublePair a) noexcept { return { std::sqrt (a.l), std::sqrt (a.r) }; }

inline DoublePair whereLess (DoublePair a, DoublePair b, DoublePair otherwise) noexcept
{
    return { a.l < b.l ? a.l : otherwise.l, a.r < b.r ? a.r : otherwise.r };
}

struct DoublePairMask
{
    bool l;
    bool r;
};

inline DoublePairMask lessThan (DoublePair a, DoublePair b) noexcept { return { a.l < b.l, a.r < b.r }; }
inline DoublePairMask greaterThan (DoublePair a, DoublePair b) noexcept { return { a.l > b.l, a.r > b.r }; }
inline DoublePairMask operator| (DoublePairMask a, DoublePairMask b) noexcept { return { a.l || b.l, a.r || b.r }; }
inline bool allLanes (DoublePairMask a) noexcept { return a.l && a.r; }

inline DoublePair select (DoublePairMask mask, DoublePair a, DoublePair b) noexcept
{
    return { mask.l ? a.l : b.l, mask.r ? a.r : b.r };
}

inline DoublePair loadLanes (const double* left, const double* right) noexcept { return { *left, *right }; }

inline void storeLanes (DoublePair a, double* left, double* right) noexcept
{
    *left = a.l;
    *right = a.r;
}

#endif

} // namespace kavor
