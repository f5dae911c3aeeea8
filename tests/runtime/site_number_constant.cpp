// SPDX-License-Identifier: GPL-2.0-or-later
// Compiled, never run, by the stop-site tests: a site numbered with a constant builds, and one
// whose number is known only while the program runs must not, so that no site can work its
// address out (a hash of its file's name) at run time.
#include <cstdint>

#include "runtime/stop_site.h"

runtime::StopSite Where([[maybe_unused]] uint16_t number) {
  return runtime::Site(SITE_NUMBER);
}
