// SPDX-License-Identifier: GPL-2.0-or-later
// The five Settings in vq.cfg: read once at start-up, written when Options is left.
#pragma once

namespace frontend {

void ReadSettings();
void WriteSettings();

}  // namespace frontend
