// SPDX-License-Identifier: GPL-2.0-or-later
// The machine without a window: a virtual or real-time clock, scripted keys, frame capture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "emu/emulated_machine.h"
#include "emu/key_script.h"
#include "imageio/gif_file.h"
#include "runtime/safe_files.h"
#include "scale/sharp_scaler.h"

namespace host::headless {

struct RecorderOptions {
  int64_t frames = 700;
  std::vector<emu::ScriptedKey> keys;
  std::string dump_dir;
  std::string png_dir;
  std::string gif_file;
  bool realtime = false;
  // The recorder's choices on standard error, and the pace it kept at the end.
  bool verbose = false;
  // 0: PNG and GIF frames as the 320 x 200 indexed picture. N: truecolour PNG frames (and GIF
  // frames through a colour table) at N x 320 by N x 240, scaled as the window does.
  int scale = 0;
};

// The largest --scale: 5,120 x 3,840, far beyond any screen.
inline constexpr int kMaxScale = 16;

// Why these outputs cannot go together, or "": the GIF would be written where a folder of frames
// is, or under the name of one of its frames. A usage error, told before anything is made.
std::string OutputClash(const RecorderOptions& options);

// Why the GIF cannot be written where it is named, or "": in the files' folder (the current one
// when this is asked) it would replace one of the menu's own files, which are not the
// recorder's to replace. A usage error, told before the run.
std::string StartUpFileClash(const RecorderOptions& options);

// Frame-interval figures of a real-time run, in milliseconds.
struct IntervalStats {
  size_t count = 0;
  double mean_ms = 0, p50_ms = 0, p99_ms = 0, max_ms = 0;
};
IntervalStats ComputeIntervalStats(std::vector<int64_t> intervals_ns);

class HeadlessHost final : public emu::MachineEvents {
 public:
  // The host with its outputs begun, or why the recorder cannot start (an output folder or the
  // GIF that cannot be written).
  static std::variant<std::unique_ptr<HeadlessHost>, std::string> Open(RecorderOptions options);
  ~HeadlessHost() override;

  emu::EmulatedMachine& Machine() { return machine_; }

  // At the retrace where the frame limit is reached, stops with pc::MachineStop EndOfRecording.
  void OnRetraceStart(int64_t retrace) override;
  void BeforeRunInPlace() override;
  void OnGameRunner(std::string_view why) override;

  // Completes the outputs; in real time also reports the intervals and CPU time on stderr, and
  // with verbose the pace.
  // Returns an error text when the GIF could not be finished (it is then removed), unless the
  // stop has reported that failure already.
  std::string Finish();
  // After a run that failed: the output folders the recorder made and left empty go.
  void RemoveEmptyFolders();

 private:
  explicit HeadlessHost(RecorderOptions options);
  void TellChoices() const;
  void Capture(int64_t retrace);
  void WriteDump(int64_t retrace);
  void WriteFrame(const std::string& path, const std::vector<uint8_t>& bytes);
  // Stops the program where it stands: the frames written so far are whole, the recorder ends
  // with the message and status 1.
  [[noreturn]] void FailOutput(const std::string& message);
  void WriteGifFrame(int64_t retrace);
  // The current picture scaled to the recording size (only with --scale).
  const std::vector<uint32_t>& Scaled();

  RecorderOptions options_;
  std::unique_ptr<emu::TimeSource> time_;
  emu::EmulatedMachine machine_;
  emu::KeyScript key_script_;
  std::string error_;
  runtime::OutputFolders folders_;
  imageio::GifWriter gif_;
  scale::SharpScaler scaler_;
  std::vector<uint32_t> scaled_;
  int64_t scaled_retrace_ = -1;
  int64_t retrace_ = 0;
  // The GIF keeps every second retrace; the frame in hand waits for its delay to be known.
  std::vector<uint8_t> gif_pending_pixels_;
  std::vector<imageio::Rgb> gif_pending_palette_;
  int64_t gif_pending_retrace_ = 0;
  int64_t last_retrace_ns_ = -1;
  int64_t first_retrace_clock_ns_ = 0;  // on the machine's clock, virtual or real
  int64_t last_retrace_clock_ns_ = 0;
  int64_t captured_ = 0;  // retraces that went to an output
  std::vector<int64_t> intervals_ns_;
  bool finished_ = false;
  std::string reported_;  // the failure the stop carried
};

}  // namespace host::headless
