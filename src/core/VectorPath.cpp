/*
 * Finds out which vector paths this machine can run. Candidates are tested in the enum's order,
 * slowest first, and the last one that passes is taken as the fastest. Scalar passes in every
 * build, so the list is never empty.
 */
#include "VectorPath.h"

namespace quilmo {

namespace {

bool processorHas(VectorPath path)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // The checks include the operating system's support for the registers.
    __builtin_cpu_init();
    switch (path) {
    case VectorPath::Scalar:
        return true;
    case VectorPath::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case VectorPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case VectorPath::Avx512:
        // All three are required together: the AVX-512 block conversion permutes bytes with VBMI
        // and compresses them with VBMI2.
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2");
    }
    return false;
#else
    return path == VectorPath::Scalar;
#endif
}

} // namespace

std::vector<VectorPath> availableVectorPaths()
{
    std::vector<VectorPath> paths;
    for (VectorPath path : {VectorPath::Scalar, VectorPath::Ssse3, VectorPath::Avx2, VectorPath::Avx512}) {
        if (processorHas(path))
            paths.push_back(path);
    }
    return paths;
}

VectorPath fastestVectorPath()
{
    // back() relies on the list's order and on Scalar being in it. The static is initialised once,
    // so later calls don't query the processor again.
    static const VectorPath fastest = availableVectorPaths().back();
    return fastest;
}

std::string_view vectorPathName(VectorPath path)
{
    switch (path) {
    case VectorPath::Scalar:
        return "scalar";
    case VectorPath::Ssse3:
        return "ssse3";
    case VectorPath::Avx2:
        return "avx2";
    case VectorPath::Avx512:
        return "avx512";
    }
    return "unknown";
}

} // namespace quilmo
