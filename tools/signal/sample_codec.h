// Whole traces of samples decoded and encoded in one loop per format, for the amplitude tools
// that go through every sample of large files. The results are those of SegyFile::GetSample,
// SetSample and ReadSamples, to the bit.
#pragma once

#include <cstdint>

// Samples 1..count of a trace's sample bytes as ReadSamples gives them (floats; an infinity
// becomes 3.4e38, a negative one 1.4e-45, as there). An unknown format gives zeros.
void DecodeSamples(int formatCode, const uint8_t* samples, int count, float* values);
// The same without the change of infinities: GetSample's values, rounded to float.
void DecodeSampleFloats(int formatCode, const uint8_t* samples, int count, float* values);
// Sample `index` (0-based) as GetSample gives its value.
double DecodeSampleValue(int formatCode, const uint8_t* samples, int index);
// Stores values as SetSample does (integer formats truncate toward zero and keep the low bits).
void EncodeSamples(int formatCode, const float* values, int count, uint8_t* samples);
// IBM single to IEEE single bits and back, as IbmBitsToIeeeBits and IeeeBitsToIbmBits, without
// their normalising loops.
uint32_t FastIbmBitsToIeeeBits(uint32_t ibm);
uint32_t FastIeeeBitsToIbmBits(uint32_t ieee);
