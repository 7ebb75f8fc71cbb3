/*
 * Finds companion files beside the program or under an installed prefix, joins the places looked
 * at into message text, and keeps companion problems in one process-wide list. FindCompanionFile
 * records every candidate place, so a caller can name them all when the file is missing.
 * NoteCompanionProblem adds each distinct text once. TakeCompanionProblems returns what was added
 * since its last call and moves its mark to the end, so each text is handed out once.
 */
#include "platform/CompanionFiles.h"

#include "platform/Paths.h"

#include <algorithm>

namespace zantor {

namespace {

struct LCompanionProblems {
  // Only grows, so taken never exceeds its size.
  std::vector<std::u16string> noted;
  std::size_t taken = 0;
};

LCompanionProblems& Problems() {
  static LCompanionProblems problems;
  return problems;
}

} // namespace

LCompanionLookup FindCompanionFile(LCompanionKind kind, std::u16string_view name) {
  LCompanionLookup lookup;
  const std::u16string program_folder = ExecutableDirectory();
  if (program_folder.empty()) {
    return lookup;
  }
  const std::u16string prefix = FolderOf(program_folder);
  const std::u16string installed =
      prefix + (kind == LCompanionKind::kLibrary ? u"/lib/zantor/" : u"/share/zantor/");
  // Both places are always recorded, even after a hit; path keeps the first existing one.
  for (const auto& folder : {program_folder + u"/", installed}) {
    lookup.places.push_back(folder + std::u16string(name));
    if (lookup.path.empty() && PathExists(lookup.places.back())) {
      lookup.path = lookup.places.back();
    }
  }
  return lookup;
}

std::u16string ListPlaces(const std::vector<std::u16string>& places) {
  std::u16string list;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) {
      // For three places: "a", then ", b", then " and c".
      list += i + 1 == places.size() ? u" and " : u", ";
    }
    list += places[i];
  }
  return list;
}

void NoteCompanionProblem(std::u16string_view problem) {
  auto& noted = Problems().noted;
  if (std::find(noted.begin(), noted.end(), problem) == noted.end()) {
    noted.emplace_back(problem);
  }
}

std::vector<std::u16string> TakeCompanionProblems() {
  auto& problems = Problems();
  std::vector<std::u16string> fresh(
      problems.noted.begin() + static_cast<std::ptrdiff_t>(problems.taken), problems.noted.end());
  // Later calls start from here, so each text is returned once.
  problems.taken = problems.noted.size();
  return fresh;
}

} // namespace zantor
