#pragma once

// Sign of a transform's exponent: forward e^(-2 pi i n k / N), backward e^(+2 pi i n k / N).
// Every tier's stages take it as a template argument, so that a backward stage is its forward
// stage on conjugated data, bit for bit.
enum class FftFamily
{
    forward,
    backward
};
