// SPDX-License-Identifier: GPL-2.0-or-later
// Pacing, presentation, keys and storage of the page's machine.
#include "host/web/web_host.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/web/dom_keys.h"
#include "host/web/page.h"
#include "pc/dac_colour.h"
#include "pc/start_up_files.h"
#include "runtime/error_finish.h"
#include "runtime/error_stop.h"
#include "runtime/file_table.h"

namespace host::web {
namespace {

// A scripted run shows its progress and lets the page breathe this often.
constexpr int64_t kScriptYieldRetraces = 256;

// The committed file goes to the browser's storage under its own name, before it replaces the
// old one: a refused or full storage leaves both copies of the old settings as they were.
int StoreCommitted(const std::string& written, const std::string& name) {
  std::string base = name.substr(name.find_last_of('/') + 1);
  switch (PageStoreFile(written, base)) {
    case StoreResult::Stored:
      return 0;
    case StoreResult::Full:
      return ENOSPC;
    case StoreResult::Refused:
      break;
  }
  return EACCES;
}

std::string Reason(int error) {
  return std::strerror(error);
}

}  // namespace

std::string StageFiles() {
  if (chdir("/run") != 0) return std::string("/run: ") + Reason(errno);
  return "";
}

WebHost::WebHost(PageOptions options)
    : options_(std::move(options)),
      origin_ms_(PageNowMs()),
      machine_(*this, this),
      key_script_(options_.keys) {}

WebHost::~WebHost() = default;

runtime::CommitHook WebHost::SaveHook() {
  return StoreCommitted;
}

// The error stop's message and prompt go on the text screen, shown in place of the picture; the
// wait for the key is the page's, which takes the next key after the end as the wish to start
// again.
runtime::KeyWaiter WebHost::StopKeyWaiter() {
  return [this](std::string_view text) {
    machine_.Text().Write(text);
    ShowText();
    return true;
  };
}

int64_t WebHost::NowNs() {
  if (options_.deterministic) return virtual_time_.NowNs();
  return static_cast<int64_t>((PageNowMs() - origin_ms_) * 1e6);
}

void WebHost::WaitUntilNs(int64_t t_ns) {
  if (options_.deterministic) {
    virtual_time_.WaitUntilNs(t_ns);
    return;
  }
  // The display starts when the program first waits for it: every wait before the first
  // retrace moves the clock instead of sleeping, so that the first picture goes to the page at
  // once rather than up to a period after the host was made. Only the phase moves; the periods
  // and the program's pictures are as before.
  if (machine_.RetraceCount() == 0) {
    if (const int64_t early_ns = t_ns - NowNs(); early_ns > 0) {
      origin_ms_ -= static_cast<double>(early_ns) / 1e6;
    }
    return;
  }
  // The browser's timers only wake late, never early; sleeping the whole milliseconds up to
  // the deadline lands just after it without spinning.
  for (;;) {
    double left_ms = static_cast<double>(t_ns - NowNs()) / 1e6;
    if (left_ms <= 0) return;
    PageSleepMs(static_cast<unsigned>(std::ceil(left_ms)));
  }
}

void WebHost::OnVideoMode(uint8_t mode) {
  if (mode == pc::kGraphicsMode) {
    shown_once_ = false;
    PageShowPicture();
  } else {
    ShowText();
  }
}

void WebHost::OnRetraceStart(int64_t retrace) {
  if (options_.deterministic) {
    key_script_.PushDue(retrace, machine_.Keyboard());
    if (retrace >= options_.frames) {
      Present();
      std::printf("runvq-web: stopped at retrace %lld after %.1f ms\n",
                  static_cast<long long>(retrace), PageNowMs() - origin_ms_);
      throw pc::MachineStop{pc::MachineStop::Reason::EndOfRecording, {}};
    }
    if (retrace % kScriptYieldRetraces == 0 && PageHasScreen()) {
      Present();
      PageSleepMs(0);
    }
    return;
  }
  Present();
}

void WebHost::OnConsoleWrite(std::string_view) {
  if (machine_.VideoMode() != pc::kGraphicsMode) ShowText();
}

void WebHost::OnScreenWords(const pc::ScreenWords& words) {
  // One line each: the screen, the item, then "keys<TAB>action" for each key.
  std::string said = std::string(words.screen) + '\n' + words.item;
  for (const pc::ScreenWords::Key& k : words.keys) {
    said += '\n' + std::string(k.keys) + '\t' + std::string(k.action);
  }
  // The menu says its words at every step; the page hears only a change.
  if (said == said_) return;
  said_ = std::move(said);
  PageScreenWords(said_);
}

int WebHost::KeyDown(const char* code, const char* key, bool ctrl, bool alt,
                     emu::ShiftState shift) {
  DomKeyDown down = TranslateDomKey(code, key, ctrl, alt, shift);
  switch (down.kind) {
    case DomKeyDown::Kind::Nothing:
      return 0;
    case DomKeyDown::Kind::ToggleFullscreen:
      return 2;
    case DomKeyDown::Kind::Bios:
      break;
  }
  if (!options_.deterministic) {
    for (uint16_t word : down.words) machine_.Keyboard().Push(word);
  }
  return 1;
}

std::optional<pc::RunFailure> WebHost::RunElsewhere(const std::string& path, bool dos_program) {
  if (!dos_program) {
    return pc::RunFailure{ENOEXEC, "the page runs only a DOS game: add the game's own files"};
  }
  handed_over_ = path.substr(path.find_last_of('/') + 1);
  throw pc::MachineStop{pc::MachineStop::Reason::HandedOver, {}};
}

void WebHost::Finish(int status) {
  if (!handed_over_.empty() && status == 0) {
    PageRunGame(handed_over_);
    return;
  }
  PageStopped(status == 0 ? "stopped" : "stopped: error");
}

void WebHost::Present() {
  if (machine_.VideoMode() != pc::kGraphicsMode) return;
  const auto& screen = machine_.Screen();
  const auto& dac = machine_.DacState().Components();
  // The picture of a still menu changes rarely; the page only redraws what differs.
  if (shown_once_ && screen == shown_screen_ && dac == shown_dac_) return;
  shown_screen_ = screen;
  shown_dac_ = dac;
  shown_once_ = true;
  std::array<uint32_t, pc::kDacEntries> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    auto c = [&](size_t k) { return uint32_t{pc::DacLevelTo8Bit(dac[i * 3 + k])}; };
    colours[i] = c(0) | c(1) << 8 | c(2) << 16 | 0xFF000000u;  // RGBA bytes, little-endian
  }
  for (size_t p = 0; p < rgba_.size(); ++p) rgba_[p] = colours[screen[p]];
  PagePresent(reinterpret_cast<const uint8_t*>(rgba_.data()));
}

void WebHost::ShowText() {
  std::string text;
  for (int r = 0; r < emu::TextScreen::kRows; ++r) {
    if (r > 0) text += '\n';
    text += machine_.Text().Row(r);
  }
  PageShowText(text);
}

}  // namespace host::web
