// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing, seeding and entering the files' folder.
#include "apps/files_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "platform/installed_files.h"
#include "platform/user_folders.h"
#include "platform/utf8_path.h"
#include "runtime/safe_files.h"
#include "runtime/system_errors.h"
#include "runtime/user_folders.h"

namespace apps {

Surroundings Surroundings::OfThisProcess() {
  const runtime::XdgEnvironment env = platform::UserFoldersOfThisProcess();
  return {env.data_home, env.home, platform::CurrentFolder(), platform::ExecutablePath()};
}
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  return platform::NameTaken(path);
}

std::string Absolute(const std::string& path, const std::string& current) {
  fs::path p = platform::PathFromUtf8(path);
  if (p.is_relative()) p = platform::PathFromUtf8(current) / p;
  std::string text = platform::Utf8FromPath(p.lexically_normal());
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The bundled files are small; anything past this is not one of them.
constexpr size_t kMaxBundledBytes = 1 << 20;

// A new file only, written whole and then given its name, so that a half-copied file never
// carries the name, and a file that appeared meanwhile is kept.
std::string CopyInto(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  if (runtime::FileError e = runtime::ReadWholeFile(from, kMaxBundledBytes, bytes); e.Failed()) {
    return runtime::CannotRead(from, e);
  }
  const runtime::FileError e = runtime::WriteWholeFile(to, bytes, runtime::WriteMode::CreateNew);
  if (e.Failed() && e.problem != runtime::FileProblem::Exists) return runtime::CannotWrite(to, e);
  return {};
}

}  // namespace

FolderChoice ChooseFilesFolder(const std::optional<std::string>& given, const Surroundings& where) {
  FolderChoice choice;
  if (given) {
    choice.source = FolderSource::Given;
    choice.path = Absolute(*given, where.current_folder);
    return choice;
  }
  for (const char* file : kStartUpFiles) {
    if (!where.current_folder.empty() && Exists(where.current_folder + "/" + file)) {
      choice.source = FolderSource::Current;
      choice.path = where.current_folder;
      return choice;
    }
  }
  choice.source = FolderSource::PerUser;
  runtime::XdgEnvironment env;
  env.home = where.home;
  env.data_home = where.xdg_data_home;
  if (const std::string data_home = runtime::DataHome(env); !data_home.empty()) {
    choice.path = Absolute(data_home + "/runvq", "/");
  } else {
    choice.error =
        "no files' folder: the current folder holds none of logo.gfx, Pal1.Pal and vq.cfg, and "
        "neither XDG_DATA_HOME nor HOME is set to a folder; give one with --dir DIR";
  }
  return choice;
}

std::string PrepareFilesFolder(const FolderChoice& choice, const std::string& bundled,
                               const char* program) {
  if (!choice.error.empty()) return choice.error;
  if (choice.source != FolderSource::PerUser) return {};
  const bool first_use = !Exists(choice.path);
  if (first_use) {
    if (std::string e = runtime::MakeFolders(choice.path); !e.empty()) return e;
    std::fprintf(stderr, "%s: made the files' folder %s from %s\n", program,
                 runtime::SafeWholePath(choice.path).c_str(),
                 runtime::SafeWholePath(bundled).c_str());
  }
  for (const char* file : kStartUpFiles) {
    const std::string target = choice.path + "/" + file;
    if (Exists(target)) continue;
    if (std::string e = CopyInto(bundled + "/" + file, target); !e.empty()) {
      return e + (Exists(bundled) ? "" : " (the bundled files are not installed there)");
    }
    if (!first_use) {
      std::fprintf(stderr, "%s: %s was missing in %s; put the %s one there again\n", program, file,
                   runtime::SafeWholePath(choice.path).c_str(),
                   std::strcmp(file, pc::kSettingsFile) == 0 ? "default" : "bundled");
    }
  }
  return {};
}

bool EnterFilesFolder(const std::optional<std::string>& given, const char* program) {
  const Surroundings where = Surroundings::OfThisProcess();
  const FolderChoice choice = ChooseFilesFolder(given, where);
  if (std::string e =
          PrepareFilesFolder(choice, platform::BundledFilesFolder(where.executable), program);
      !e.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, e.c_str());
    return false;
  }
  if (int err = platform::EnterFolder(choice.path); err != 0) {
    std::fprintf(stderr, "%s: cannot use the files' folder %s: %s\n", program,
                 runtime::SafeWholePath(choice.path).c_str(), runtime::ReasonForErrno(err).c_str());
    return false;
  }
  return true;
}

std::string DescribeChoice(const FolderChoice& choice) {
  if (!choice.error.empty()) return "none (" + choice.error + ")";
  switch (choice.source) {
    case FolderSource::Given:
      return runtime::SafeWholePath(choice.path) + " (given by --dir)";
    case FolderSource::Current:
      return runtime::SafeWholePath(choice.path) +
             " (the current folder, which holds start-up files)";
    case FolderSource::PerUser:
      return runtime::SafeWholePath(choice.path) +
             (Exists(choice.path) ? " (the per-user folder)"
                                  : " (the per-user folder, made at first start)");
  }
  return choice.path;
}

}  // namespace apps
