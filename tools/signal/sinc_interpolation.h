// Tabulated 8-point sinc interpolation: 513 rows of least-squares optimal coefficients, one per
// 1/512 of a sample, built once on first use.
#pragma once

#include <array>

using SincRow = std::array<float, 8>;

// The 8 coefficients that best approximate a sinc interpolator for a shift d (0..1) of a sample,
// over the band up to 0.617 of the Nyquist frequency: input samples -3..4 around the point.
SincRow OptimalSinc(double d);

// Row i (0..512) for the fractional shift i/512; row 0 and row 512 are unit impulses at
// positions 3 and 4.
const SincRow& SincTableRow(int i);

// Input sample j lies at x0In + j * dxIn (j = 0..nIn-1); output[i] is the value at xOut[i].
// Input values before the first sample count as valueLeft, after the last as valueRight.
void SincInterpolate(int nIn, float dxIn, float x0In, const float* input, float valueLeft,
                     float valueRight, int nOut, const float* xOut, float* output);
