#pragma once

#include <string_view>
#include <vector>

namespace quilmo {

// The instruction sets the conversion runs on, slowest first. Which of them a
// machine has is found out at run time, from the processor and the operating
// system, so one build runs everywhere; Scalar is always there and is the
// reference the others must equal byte for byte.
//   Ssse3   16 bytes at a time, byte map only
//   Avx2    32 bytes at a time, byte map only
//   Avx512  64 bytes at a time (AVX-512 BW, VBMI and VBMI2), byte map and UTF-8
enum class VectorPath { Scalar, Ssse3, Avx2, Avx512 };

std::vector<VectorPath> availableVectorPaths();
VectorPath fastestVectorPath();
std::string_view vectorPathName(VectorPath path);

} // namespace quilmo
