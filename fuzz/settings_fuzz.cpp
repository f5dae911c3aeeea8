// SPDX-License-Identifier: GPL-2.0-or-later
// vq.cfg of any bytes: the reader ends normally or stops with its four errors, and whatever it
// accepted is written back in the line format and read back unchanged.
#include <cstddef>
#include <cstdint>

#include "frontend/program.h"
#include "frontend/settings_file.h"
#include "frontend/state.h"
#include "fuzz/fuzz_support.h"

namespace {

using runtime::Module;
using runtime::RunError;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Setup();
  fuzz_support::WriteInput("vq.cfg", data, size);
  auto stop = fuzz_support::RunReader(frontend::ReadSettings, Module::RUNVQ,
                                      {RunError::InputPastEndOfFile, RunError::Overflow,
                                       RunError::BadFileMode, RunError::OutOfMemory});
  if (!stop) {
    const frontend::SettingsRecord read = frontend::state.Settings;
    fuzz_support::RunReader(frontend::WriteSettings, Module::RUNVQ, {});
    // Five lines of sign, one to six characters of digits, space, CR LF.
    const size_t written = fuzz_support::ReadWhole("vq.cfg").size();
    if (written < 5 * 5 || written > 5 * 9) fuzz_support::Finding("written file has a bad size");
    frontend::state.Settings = {};
    fuzz_support::RunReader(frontend::ReadSettings, Module::RUNVQ, {});
    if (frontend::state.Settings != read) fuzz_support::Finding("values changed on the way back");
  }
  fuzz_support::ExpectOnlyFile("vq.cfg");
  frontend::ResetToProgramStart();
  return 0;
}
