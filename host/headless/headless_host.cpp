// SPDX-License-Identifier: GPL-2.0-or-later
// Capture of each retrace as dump, PNG and GIF frame; key injection; real-time statistics.
#include "host/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "imageio/colour_table.h"
#include "imageio/png_file.h"
#include "pc/start_up_files.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_setup.h"
#include "platform/utf8_path.h"
#include "runtime/safe_files.h"

namespace host::headless {
namespace {

std::string FrameName(const std::string& dir, int64_t retrace, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06lld.%s", static_cast<long long>(retrace), extension);
  return dir + name;
}

bool MakeDirectory(runtime::OutputFolders& folders, const std::string& dir, std::string& error) {
  if (std::string why = folders.Make(dir); !why.empty()) {
    error = "runvq-record: " + why;
    return false;
  }
  return true;
}

// The name as one file: absolute, links of the folders that exist followed, "." and ".." gone.
std::filesystem::path OneSpelling(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path path = platform::PathFromUtf8(platform::AbsolutePath(name));
  std::filesystem::path one = std::filesystem::weakly_canonical(path, ec);
  if (ec) one = path.lexically_normal();
  // "x/" is the folder x.
  return one.has_filename() ? one : one.parent_path();
}

// Whether name is the name of a frame in a folder of frames with this extension ("000001.png").
bool IsFrameName(const std::filesystem::path& name, const char* extension) {
  const std::string text = platform::Utf8FromPath(name);
  if (text.size() != 6 + 1 + std::char_traits<char>::length(extension)) return false;
  for (size_t i = 0; i < 6; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return text.substr(6) == std::string(".") + extension;
}

// Hundredths of a second from the display's time zero to the start of a retrace.
int64_t RetraceCentiseconds(int64_t retrace) {
  return (emu::RetraceStartNs(retrace) + 5'000'000) / 10'000'000;
}

}  // namespace

std::string OutputClash(const RecorderOptions& options) {
  if (options.gif_file.empty()) return {};
  const std::filesystem::path gif = OneSpelling(options.gif_file);
  struct Folder {
    const std::string& name;
    const char* option;
    const char* extension;
  };
  for (const Folder& folder :
       {Folder{options.dump_dir, "--dump", "bin"}, Folder{options.png_dir, "--png", "png"}}) {
    if (folder.name.empty()) continue;
    const std::filesystem::path frames = OneSpelling(folder.name);
    if (gif == frames) {
      return std::string("--gif and ") + folder.option + " name the same file, " +
             runtime::SafePath(options.gif_file);
    }
    if (gif.parent_path() == frames && IsFrameName(gif.filename(), folder.extension)) {
      return std::string("--gif ") + runtime::SafePath(options.gif_file) +
             " is the name of one of " + folder.option + "'s frames";
    }
  }
  return {};
}

std::string StartUpFileClash(const RecorderOptions& options) {
  if (options.gif_file.empty()) return {};
  const std::filesystem::path gif = OneSpelling(options.gif_file);
  for (const char* name : {pc::kLogoFile, pc::kPaletteFile, pc::kSettingsFile, pc::kGameFile}) {
    if (gif == OneSpelling(name)) {
      return "--gif " + runtime::SafePath(options.gif_file) + " would replace the menu's own " +
             name;
    }
  }
  return {};
}

IntervalStats ComputeIntervalStats(std::vector<int64_t> intervals_ns) {
  IntervalStats stats;
  stats.count = intervals_ns.size();
  if (intervals_ns.empty()) return stats;
  std::sort(intervals_ns.begin(), intervals_ns.end());
  double sum = 0;
  for (int64_t v : intervals_ns) sum += static_cast<double>(v);
  auto at = [&](double q) {
    size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(intervals_ns.size()))) - 1;
    return static_cast<double>(intervals_ns[std::min(i, intervals_ns.size() - 1)]) / 1e6;
  };
  stats.mean_ms = sum / static_cast<double>(intervals_ns.size()) / 1e6;
  stats.p50_ms = at(0.50);
  stats.p99_ms = at(0.99);
  stats.max_ms = static_cast<double>(intervals_ns.back()) / 1e6;
  return stats;
}

std::variant<std::unique_ptr<HeadlessHost>, std::string> HeadlessHost::Open(
    RecorderOptions options) {
  std::unique_ptr<HeadlessHost> host(new HeadlessHost(std::move(options)));
  if (!host->error_.empty()) {
    host->RemoveEmptyFolders();
    return host->error_;
  }
  return host;
}

HeadlessHost::HeadlessHost(RecorderOptions options)
    : options_(std::move(options)),
      time_(options_.realtime ? std::unique_ptr<emu::TimeSource>(new emu::RealTime)
                              : std::unique_ptr<emu::TimeSource>(new emu::VirtualTime)),
      machine_(*time_, this),
      key_script_(options_.keys) {
  platform::InstallStopSignals();
  if (!options_.dump_dir.empty()) MakeDirectory(folders_, options_.dump_dir, error_);
  if (error_.empty() && !options_.png_dir.empty()) {
    MakeDirectory(folders_, options_.png_dir, error_);
  }
  int width = pc::kScreenWidth;
  int height = pc::kScreenHeight;
  if (options_.scale > 0) {
    width = options_.scale * 320;
    height = options_.scale * 240;
    scaler_.SetOutputSize(width, height);
  }
  if (error_.empty() && !options_.gif_file.empty()) {
    std::string e = gif_.Open(options_.gif_file, width, height);
    if (!e.empty()) error_ = "runvq-record: " + e;
  }
  if (options_.verbose) TellChoices();
}

void HeadlessHost::TellChoices() const {
  std::fprintf(stderr, "runvq-record: clock: %s\n",
               options_.realtime ? "real time (the monotonic clock)"
                                 : "virtual: each retrace wait jumps to the retrace");
  std::fprintf(stderr, "runvq-record: frames: up to %lld; %zu scripted keys\n",
               static_cast<long long>(options_.frames), options_.keys.size());
  const std::string size = options_.scale > 0 ? std::to_string(options_.scale * 320) + "x" +
                                                    std::to_string(options_.scale * 240) +
                                                    " (scaled as the window does)"
                                              : std::string("320x200 indexed");
  if (!options_.dump_dir.empty()) {
    std::fprintf(stderr, "runvq-record: dumps: %s\n",
                 runtime::SafeWholePath(options_.dump_dir).c_str());
  }
  if (!options_.png_dir.empty()) {
    std::fprintf(stderr, "runvq-record: PNG frames: %s, %s\n",
                 runtime::SafeWholePath(options_.png_dir).c_str(), size.c_str());
  }
  if (!options_.gif_file.empty()) {
    std::fprintf(stderr, "runvq-record: GIF: %s, %s, every second retrace\n",
                 runtime::SafeWholePath(options_.gif_file).c_str(), size.c_str());
  }
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::RemoveEmptyFolders() {
  folders_.RemoveEmpty();
}

void HeadlessHost::OnRetraceStart(int64_t retrace) {
  last_retrace_clock_ns_ = time_->NowNs();
  if (retrace == 1) first_retrace_clock_ns_ = last_retrace_clock_ns_;
  if (options_.realtime) {
    int64_t now = platform::MonotonicNs();
    if (last_retrace_ns_ >= 0) intervals_ns_.push_back(now - last_retrace_ns_);
    last_retrace_ns_ = now;
  }
  key_script_.PushDue(retrace, machine_.Keyboard());
  if (platform::StopSignalled()) throw pc::MachineStop{pc::MachineStop::Reason::QuitRequested, {}};
  Capture(retrace);
  if (retrace >= options_.frames)
    throw pc::MachineStop{pc::MachineStop::Reason::EndOfRecording, {}};
}

const std::vector<uint32_t>& HeadlessHost::Scaled() {
  if (scaled_retrace_ != retrace_) {
    scaled_.resize(static_cast<size_t>(scaler_.Width()) * static_cast<size_t>(scaler_.Height()));
    scaler_.Scale(machine_.Screen().data(), machine_.DacState().Components().data(),
                  scale::ChannelOrder::kXrgb, scaled_.data(), scaler_.Width() * 4);
    scaled_retrace_ = retrace_;
  }
  return scaled_;
}

void HeadlessHost::Capture(int64_t retrace) {
  retrace_ = retrace;
  if (!options_.dump_dir.empty() || !options_.png_dir.empty() ||
      (gif_.IsOpen() && retrace % 2 == 1)) {
    ++captured_;
  }
  const uint8_t* screen = machine_.Screen().data();
  const auto& dac = machine_.DacState().Components();
  if (!options_.dump_dir.empty()) WriteDump(retrace);
  if (!options_.png_dir.empty()) {
    std::vector<uint8_t> png;
    std::string e;
    if (options_.scale > 0) {
      e = imageio::EncodeXrgbPng(scaler_.Width(), scaler_.Height(), Scaled().data(), png);
    } else {
      imageio::IndexedImage image{pc::kScreenWidth,
                                  pc::kScreenHeight,
                                  std::vector<uint8_t>(screen, screen + pc::kPictureBytes),
                                  imageio::ExpandDacPalette(dac.data()),
                                  {}};
      e = imageio::EncodeIndexedPng(image, png);
    }
    const std::string path = FrameName(options_.png_dir, retrace, "png");
    if (!e.empty()) FailOutput("runvq-record: cannot write " + runtime::SafePath(path) + ": " + e);
    WriteFrame(path, png);
  }
  if (gif_.IsOpen() && retrace % 2 == 1) WriteGifFrame(retrace);
}

void HeadlessHost::WriteDump(int64_t retrace) {
  const auto& dac = machine_.DacState().Components();
  std::vector<uint8_t> dump(machine_.Screen().begin(),
                            machine_.Screen().begin() + pc::kPictureBytes);
  dump.insert(dump.end(), dac.begin(), dac.end());
  WriteFrame(FrameName(options_.dump_dir, retrace, "bin"), dump);
}

// Whole or not at all: a frame that did not fit leaves nothing behind. The frames are a stream
// that a crash of the machine loses anyway, so none waits for the device.
void HeadlessHost::WriteFrame(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (runtime::FileError e = runtime::WriteWholeFile(path, bytes, runtime::WriteMode::Replace,
                                                     runtime::Durability::Buffered);
      e.Failed()) {
    FailOutput("runvq-record: " + runtime::CannotWrite(path, e));
  }
}

void HeadlessHost::WriteGifFrame(int64_t retrace) {
  if (!gif_pending_pixels_.empty()) {
    int delay =
        static_cast<int>(RetraceCentiseconds(retrace) - RetraceCentiseconds(gif_pending_retrace_));
    std::string e = gif_.AddFrame(gif_pending_pixels_.data(), gif_pending_palette_, delay);
    if (!e.empty()) FailOutput("runvq-record: " + e);
  }
  if (options_.scale > 0) {
    const std::vector<uint32_t>& scaled = Scaled();
    imageio::ToColourTable(scaled.data(), scaled.size(), gif_pending_pixels_, gif_pending_palette_);
  } else {
    const uint8_t* screen = machine_.Screen().data();
    gif_pending_pixels_.assign(screen, screen + pc::kPictureBytes);
    gif_pending_palette_ = imageio::ExpandDacPalette(machine_.DacState().Components().data());
  }
  gif_pending_retrace_ = retrace;
}

void HeadlessHost::FailOutput(const std::string& message) {
  reported_ = message;
  throw pc::MachineStop{pc::MachineStop::Reason::OutputFailed, message};
}

void HeadlessHost::BeforeRunInPlace() {
  // The recording must be complete before this process becomes another program.
  if (std::string e = Finish(); !e.empty()) FailOutput(e);
}

void HeadlessHost::OnGameRunner(std::string_view why) {
  if (options_.verbose) {
    std::fprintf(stderr, "runvq-record: game runner: %s\n",
                 runtime::SafeText(why, std::string::npos).c_str());
  }
}

std::string HeadlessHost::Finish() {
  if (finished_) return {};
  finished_ = true;
  std::string error;
  if (gif_.IsOpen()) {
    if (!gif_pending_pixels_.empty())
      gif_.AddFrame(gif_pending_pixels_.data(), gif_pending_palette_, 3);
    if (std::string e = gif_.Close(); !e.empty() && "runvq-record: " + e != reported_) {
      error = "runvq-record: " + e;
    }
  }
  if (options_.realtime) {
    IntervalStats s = ComputeIntervalStats(intervals_ns_);
    std::fprintf(stderr,
                 "frame intervals: count %zu  mean %.4f ms  p50 %.4f ms  p99 %.4f ms  max %.4f ms\n"
                 "cpu: %.3f s\n",
                 s.count, s.mean_ms, s.p50_ms, s.p99_ms, s.max_ms, platform::ProcessCpuSeconds());
  }
  if (options_.verbose) {
    const int64_t retraces = machine_.RetraceCount();
    const double seconds =
        static_cast<double>(last_retrace_clock_ns_ - first_retrace_clock_ns_) / 1e9;
    const double hz = retraces > 1 && seconds > 0 ? static_cast<double>(retraces - 1) / seconds : 0;
    std::fprintf(stderr, "runvq-record: %lld retraces in %.2f s (%.3f Hz), %lld presented\n",
                 static_cast<long long>(retraces), seconds, hz, static_cast<long long>(captured_));
  }
  return error;
}

}  // namespace host::headless
