// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder's own outputs when only POSIX refuses them: a full device, a full file system, a
// folder another user may not write. Each ends the recorder with a message and status 1, and
// every frame it did write is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using recorder_child::RunRecorder;
using recorder_outputs::GifFrames;
using recorder_outputs::WholeFrames;
using recorder_outputs::WriteStartUpFiles;
using testing_support::ScratchDir;

constexpr uid_t kNobody = 65534;

// A memory file system of size_k KiB at dir/out.
std::string SmallDisk(const fs::path& dir, int size_k) {
  fs::create_directory(dir / "out");
  const std::string options = "size=" + std::to_string(size_k) + "k,mode=0755";
  if (mount("tmpfs", (dir / "out").c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return "mounting a tmpfs is not permitted here";
  }
  return "";
}

// dir/out exists, and the user the recorder runs as may not write it.
std::string ReadOnlyFolder(const fs::path& dir) {
  fs::create_directory(dir / "out");
  fs::permissions(dir / "out", fs::perms(0555));
  if (geteuid() == 0 && chown(dir.c_str(), kNobody, kNobody) != 0) return "cannot chown";
  return "";
}

bool BecomeNobody() {
  if (geteuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}
bool AsIs() {
  return true;
}

struct OutputCase {
  const char* name;
  std::vector<std::string> output;  // the option and its value
  std::string (*prepare)(const fs::path& dir);
  bool (*in_child)();
  const char* said;  // part of the message
};

std::string Device(const fs::path&) {
  return "";
}
std::string Disk256k(const fs::path& dir) {
  return SmallDisk(dir, 256);  // four dumps fit, the fifth does not
}
std::string Disk64k(const fs::path& dir) {
  return SmallDisk(dir, 64);
}

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputFault : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFault, EndsWithAMessageAndLeavesOnlyWholeFrames) {
  const OutputCase& c = GetParam();
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  if (std::string why = c.prepare(dir.path()); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::string> args = {"--frames", "400"};
  args.insert(args.end(), c.output.begin(), c.output.end());
  // Run as nobody where the case asks, so from a copy nobody can reach.
  std::vector<std::string> all = {recorder_child::RecorderForAnyUser()};
  all.insert(all.end(), args.begin(), args.end());
  const Outcome run = recorder_child::RunChild(dir.path(), all, c.in_child);
  // What is left in the output folder, before the file system goes.
  int whole = 0;
  if (fs::is_directory(dir.path() / "out")) whole = WholeFrames(dir.path() / "out");
  const bool gif_left = fs::exists(dir.path() / "out/g.gif");
  const int gif_frames = gif_left ? GifFrames(dir.path() / "out/g.gif") : 0;
  umount2((dir.path() / "out").c_str(), MNT_DETACH);
  std::error_code ec;
  fs::permissions(dir.path() / "out", fs::perms(0755), ec);

  ASSERT_FALSE(run.setup_failed);
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("runvq-record: cannot write"), std::string::npos) << run.err;
  if (c.output[0] == "--gif") {
    EXPECT_FALSE(gif_left && gif_frames < 0) << "a GIF without its end was left";
  } else {
    EXPECT_GE(whole, 0) << "a frame was left half-written";
  }
  EXPECT_TRUE(fs::exists("/dev/full") && fs::is_character_file("/dev/full"));
}

const OutputCase kOutputCases[] = {
    {"GifOnDevFull", {"--gif", "/dev/full"}, Device, AsIs, "/dev/full"},
    {"DumpsOnFullDisk", {"--dump", "out"}, Disk256k, AsIs, "No space left on device"},
    {"PngsOnFullDisk", {"--png", "out"}, Disk64k, AsIs, "No space left on device"},
    {"GifOnFullDisk", {"--gif", "out/g.gif"}, Disk64k, AsIs, "No space left on device"},
    {"DumpsInReadOnlyFolder", {"--dump", "out"}, ReadOnlyFolder, BecomeNobody, "Permission denied"},
    {"PngsInReadOnlyFolder", {"--png", "out"}, ReadOnlyFolder, BecomeNobody, "Permission denied"},
    {"GifInReadOnlyFolder",
     {"--gif", "out/g.gif"},
     ReadOnlyFolder,
     BecomeNobody,
     "Permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Recording, OutputFault, testing::ValuesIn(kOutputCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Frames that fit before the disk filled are whole; the one that did not fit is gone.
TEST(OutputFaultFrames, TheFramesBeforeTheFailureAreWhole) {
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  if (std::string why = SmallDisk(dir.path(), 256); !why.empty()) GTEST_SKIP() << why;
  const Outcome run = RunRecorder(dir.path(), {"--frames", "400", "--dump", "out"});
  const int whole = WholeFrames(dir.path() / "out");
  const bool fifth = fs::exists(dir.path() / "out/000005.bin");
  umount2((dir.path() / "out").c_str(), MNT_DETACH);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(whole, 4);
  EXPECT_FALSE(fifth);
  EXPECT_NE(run.err.find("000005.bin"), std::string::npos) << run.err;
}

}  // namespace
