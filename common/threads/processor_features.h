#pragma once
// processor_features.h — which vector instructions this processor runs, asked once, so
// the tools pick their fastest exact kernels at run time rather than at build time.

namespace tavrel {

/// True when the processor runs AVX2; always false off x86-64.
inline bool HasAvx2() noexcept {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

/// True when the processor runs AVX-512F, the 512-bit foundation (doubles, floats and
/// 32- and 64-bit integers); always false off x86-64.
inline bool HasAvx512F() noexcept {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
#else
    return false;
#endif
}

/// True when the processor runs AVX-512F and AVX-512BW, its bytes and 16-bit words;
/// always false off x86-64.
inline bool HasAvx512Bw() noexcept {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
#else
    return false;
#endif
}

}  // namespace tavrel
