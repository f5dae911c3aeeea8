// SPDX-License-Identifier: GPL-2.0-or-later
// A fixture for the palette tests: the emulated machine with its DAC and port log.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "palette/palette.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

using Components = std::array<uint8_t, 768>;

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    palette::ResetPaletteStepCounters();
    Machine().LogPorts(true);
  }

  emu::EmulatedMachine& Machine() { return test_machine_.machine; }
  const Components& Dac() { return Machine().DacState().Components(); }

  // Puts components into the DAC behind the library's back, then forgets the port log.
  void SetDac(const Components& components) {
    pc::OutPort(pc::kDacWriteIndexPort, 0);
    for (uint8_t c : components) pc::OutPort(pc::kDacDataPort, c);
    Machine().ClearPortLog();
  }
  void SetEntry(int entry, uint8_t red, uint8_t green, uint8_t blue) {
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(entry));
    pc::OutPort(pc::kDacDataPort, red);
    pc::OutPort(pc::kDacDataPort, green);
    pc::OutPort(pc::kDacDataPort, blue);
    Machine().ClearPortLog();
  }
  std::array<uint8_t, 3> Entry(int entry) {
    const Components& c = Dac();
    auto k = static_cast<size_t>(entry) * 3;
    return {c[k], c[k + 1], c[k + 2]};
  }

  const std::vector<emu::PortAccess>& Log() { return Machine().PortLog(); }
  // Accesses to the DAC's write index or data port for writing.
  int DacWrites() {
    int n = 0;
    for (const auto& a : Log()) {
      if (a.direction == emu::PortAccess::Direction::Out &&
          (a.port == pc::kDacWriteIndexPort || a.port == pc::kDacDataPort)) {
        ++n;
      }
    }
    return n;
  }

  static emu::PortAccess Out(uint16_t port, uint8_t value) {
    return {emu::PortAccess::Direction::Out, port, value};
  }
  static emu::PortAccess In(uint16_t port, uint8_t value) {
    return {emu::PortAccess::Direction::In, port, value};
  }

  // A palette whose components are all different from their neighbours.
  static Components Pattern(int multiplier, int offset) {
    Components c{};
    for (size_t n = 0; n < c.size(); ++n) {
      c[n] = static_cast<uint8_t>((static_cast<int>(n) * multiplier + offset) % 64);
    }
    return c;
  }
  static palette::PaletteString AsString(const Components& c) {
    return palette::PaletteString(reinterpret_cast<const char*>(c.data()), c.size());
  }

 private:
  testing_support::TestMachine test_machine_;
};
