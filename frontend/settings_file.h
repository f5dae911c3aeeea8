// SPDX-License-Identifier: GPL-2.0-or-later
// The Settings in vq.cfg, one line a row of kOptionsRows: read once at start-up, written when
// Options is left.
#pragma once

namespace frontend {

void ReadSettings();
void WriteSettings();

}  // namespace frontend
