// SPDX-License-Identifier: GPL-3.0-or-later
#include "VectorPath.h"

#include <cstdlib>

namespace quilmo {

namespace {

// Finds which instruction sets this machine runs and keeps one path as the program-wide default.
// The table here drives it: availableVectorPaths filters it through processorHas,
// fastestVectorPath takes the last entry left, and requestVectorPath matches names against it, so
// it must stay ordered slowest first. vectorPathFromEnvironment just returns a choice; it takes
// effect once given to setDefaultVectorPath.
constexpr VectorPath kEveryPath[] = {VectorPath::Scalar, VectorPath::Ssse3, VectorPath::Avx2,
                                     VectorPath::Avx512};

VectorPath& chosenDefault()
{
    // Detection runs on the first call, even when that call comes from setDefaultVectorPath, whose
    // value then replaces the result. The language guards this initialisation against concurrent
    // callers, but not a later assignment through the reference.
    static VectorPath path = fastestVectorPath();
    return path;
}

} // namespace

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
        // POPCNT has a feature bit of its own, so AVX2 alone does not prove it is there.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case VectorPath::Avx512:
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2");
    }
    return false;
#else
    return path == VectorPath::Scalar;
#endif
}

std::vector<VectorPath> availableVectorPaths()
{
    std::vector<VectorPath> paths;
    for (VectorPath path : kEveryPath) {
        if (processorHas(path))
            paths.push_back(path);
    }
    return paths;
}

VectorPath fastestVectorPath()
{
    // back() needs a list that is not empty; Scalar passes processorHas in every build, so there
    // is at least one entry.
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

VectorPath defaultVectorPath()
{
    return chosenDefault();
}

void setDefaultVectorPath(VectorPath path)
{
    chosenDefault() = path;
}

VectorPathRequest requestVectorPath(std::string_view name, bool (*has)(VectorPath))
{
    VectorPathRequest request;
    std::string present;
    // Collected before the name is looked up, because both refusals below quote the whole list,
    // for example "scalar, ssse3".
    for (VectorPath path : kEveryPath) {
        if (!has(path))
            continue;
        present += present.empty() ? "" : ", ";
        present += vectorPathName(path);
    }
    for (VectorPath path : kEveryPath) {
        // The match is exact, case included: "AVX2" ends as an unknown name.
        if (vectorPathName(path) != name)
            continue;
        if (!has(path)) {
            request.error =
                "this processor lacks the " + std::string(name) + " instructions; it runs " + present;
            return request;
        }
        request.accepted = true;
        request.path = path;
        return request;
    }
    request.error = "unknown instruction set '" + std::string(name) + "'; this processor runs " + present;
    return request;
}

VectorPathRequest vectorPathFromEnvironment()
{
    const char* name = std::getenv(kVectorPathVariable);
    if (name == nullptr || *name == '\0')
        return {true, fastestVectorPath(), {}};
    VectorPathRequest request = requestVectorPath(name);
    // Puts the setting in front of the reason, as in "QUILMO_VECTOR=avx9: unknown instruction set
    // 'avx9'; ...".
    if (!request.accepted)
        request.error = std::string(kVectorPathVariable) + "=" + name + ": " + request.error;
    return request;
}

} // namespace quilmo
