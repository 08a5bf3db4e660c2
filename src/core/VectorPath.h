// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilmo {

// The instruction sets the conversion runs on, slowest first. Which of them a
// machine has is found out at run time, from the processor and the operating
// system, so one build runs everywhere; Scalar is always there and is the
// reference the others must equal byte for byte.
//   Ssse3   16 bytes at a time, byte map and UTF-8 (SSSE3 alone: no POPCNT, no SSE4.1)
//   Avx2    32 bytes at a time, byte map and UTF-8
//   Avx512  64 bytes at a time (AVX-512 BW, VBMI and VBMI2), byte map and UTF-8
enum class VectorPath { Scalar, Ssse3, Avx2, Avx512 };

bool processorHas(VectorPath path);
std::vector<VectorPath> availableVectorPaths();
VectorPath fastestVectorPath();
std::string_view vectorPathName(VectorPath path);

// The path the conversion takes unless told otherwise: the fastest the
// machine has, or the one set here (once, at start-up, before any conversion).
VectorPath defaultVectorPath();
void setDefaultVectorPath(VectorPath path);

// A path asked for by name, as in QUILMO_VECTOR=avx2: so that every path can
// be measured and tested on a machine that has a faster one. A name that is
// unknown, or a path the processor lacks, is refused with a message that says
// so and names the paths there are. `has` tells which paths the processor has.
struct VectorPathRequest
{
    bool accepted = false;
    VectorPath path = VectorPath::Scalar;
    std::string error; // when refused
};
VectorPathRequest requestVectorPath(std::string_view name, bool (*has)(VectorPath) = processorHas);

// The request of the environment variable QUILMO_VECTOR; when it is unset or
// empty, the fastest path, accepted.
constexpr const char* kVectorPathVariable = "QUILMO_VECTOR";
VectorPathRequest vectorPathFromEnvironment();

} // namespace quilmo
