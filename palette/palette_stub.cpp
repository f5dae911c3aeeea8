// Stub until the palette library is built.
#include "palette/palette.h"

// Empty bodies touch neither adapter nor file and leave reference arguments as the caller set
// them; the two routines that hand back a palette fill it with zeros.
void ReadPaletteEntry(const int16_t&, int16_t&, int16_t&, int16_t&) {}
void WritePaletteEntry(const int16_t&, const int16_t&, const int16_t&, const int16_t&) {}
// 256 entries of three components, all black, so indexing the full length stays within the string.
void ReadPalette(PaletteString& palette) { palette.assign(768, '\0'); }
void WritePalette(const PaletteString&) {}
// The name is neither completed nor opened, so a missing file raises no error.
void LoadRgbFile(std::string&, PaletteString& palette, const int16_t&) { palette.assign(768, '\0'); }
void LoadPalFile(std::string&) {}
void SavePalFile(std::string&) {}
void FadeToColour(const int16_t&, const int16_t&, const int16_t&, int16_t&) {}
void FadeToPalette(const PaletteString&, int16_t&) {}
void FadeRangeToPalette(int16_t&, int16_t&, const PaletteString&, int16_t&) {}
void FadeRangeToColour(int16_t&, int16_t&, const int16_t&, const int16_t&, const int16_t&,
                       int16_t&) {}
void StepRangeToColour(int16_t&, int16_t&, const int16_t&, const int16_t&, const int16_t&) {}
void StepRangeToPalette(int16_t&, int16_t&, const PaletteString&) {}
void NegatePalette() {}
void RotateRangeDown(int16_t&, int16_t&) {}
void RotateRangeUp(int16_t&, int16_t&) {}
void ResetPaletteStepCounters() {}
