// SPDX-License-Identifier: GPL-2.0-or-later
// The palette library: entry and whole-palette access, palette files, fades and effects.
// Values that a routine only reads are taken by value; a reference marks a value that the routine
// writes back to its caller: a name completed, a step count raised to 1, a range swapped, an
// entry or palette read.
#pragma once

#include <cstdint>
#include <string>

namespace palette {

// 768 bytes: red, green, blue of entries 0 to 255, values 0 to 63.
using PaletteString = std::string;

void ReadPaletteEntry(int16_t index, int16_t& red, int16_t& green, int16_t& blue);
void WritePaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue);
void ReadPalette(PaletteString& palette);
void WritePalette(const PaletteString& palette);

void LoadRgbFile(std::string& name, PaletteString& palette, int16_t apply);
void LoadPalFile(std::string& name);
void SavePalFile(std::string& name);

void FadeToColour(int16_t red, int16_t green, int16_t blue, int16_t& steps);
void FadeToPalette(const PaletteString& target, int16_t& steps);
void FadeRangeToPalette(int16_t& first, int16_t& last, const PaletteString& target, int16_t& steps);
void FadeRangeToColour(int16_t& first, int16_t& last, int16_t red, int16_t green, int16_t blue,
                       int16_t& steps);
void StepRangeToColour(int16_t& first, int16_t& last, int16_t red, int16_t green, int16_t blue);
void StepRangeToPalette(int16_t& first, int16_t& last, const PaletteString& target);
void NegatePalette();
void RotateRangeDown(int16_t& first, int16_t& last);
void RotateRangeUp(int16_t& first, int16_t& last);

// Tests start each case from program start: both step counters back to 0.
void ResetPaletteStepCounters();

}  // namespace palette
