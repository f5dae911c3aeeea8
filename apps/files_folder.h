// SPDX-License-Identifier: GPL-2.0-or-later
// The folder the program reads and writes its start-up files in, chosen before start-up: the
// rest of the program names its files plainly and finds them in the current folder.
#pragma once

#include <optional>
#include <string>

#include "pc/start_up_files.h"

namespace apps {

using pc::kStartUpFiles;

enum class FolderSource : unsigned char { Given, Current, PerUser };

struct FolderChoice {
  FolderSource source = FolderSource::Current;
  std::string path;   // absolute where it could be made so
  std::string error;  // set when no folder can be chosen
};

// What the process sees of its surroundings; tests give their own.
struct Surroundings {
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> home;
  std::string current_folder;
  std::string executable;  // the program's own path, for the installed share/runvq beside it

  static Surroundings OfThisProcess();
};

// --dir DIR; else the current folder when it holds any start-up file; else the per-user folder
// $XDG_DATA_HOME/runvq (~/.local/share/runvq). Looks, changes nothing.
FolderChoice ChooseFilesFolder(const std::optional<std::string>& given, const Surroundings& where);

// Makes the per-user folder on first use and copies the bundled files that are missing into it,
// saying on stderr what it did (program names the sayer). Other choices are left as they are.
// Returns an error text, empty on success.
std::string PrepareFilesFolder(const FolderChoice& choice, const std::string& bundled,
                               const char* program);

// Chooses, prepares and enters the folder; on failure says why on stderr and returns false.
bool EnterFilesFolder(const std::optional<std::string>& given, const char* program);

// "FOLDER (why)", for --help.
std::string DescribeChoice(const FolderChoice& choice);

}  // namespace apps
