#pragma once

#include <string>
#include <string_view>
#include <vector>

// The files that come with the program (the automation server's jar, the HTML checker library,
// the Schematron and report stylesheets) are found from the program's own location, so that a
// build tree and an installed tree both work without any setting:
//   build tree  <build>/zantor, with every companion beside it (<build>/schematron/..., ...)
//   installed   <prefix>/bin/zantor, with programs and libraries in <prefix>/lib/zantor/ and
//               stylesheets in <prefix>/share/zantor/
namespace zantor {

enum class LCompanionKind {
  kLibrary, // a jar or a shared library: <prefix>/lib/zantor
  kData,    // a stylesheet: <prefix>/share/zantor
};

struct LCompanionLookup {
  // The first place that holds the file; empty when none does.
  std::u16string path;
  // Every place looked at, in order: what a message names when the file is missing.
  std::vector<std::u16string> places;
};

// `name` is relative to the companion folders ("schematron/preprocess.xsl").
LCompanionLookup FindCompanionFile(LCompanionKind kind, std::u16string_view name);

// "a", "a and b", "a, b and c": places for a message.
std::u16string ListPlaces(const std::vector<std::u16string>& places);

// A companion that a part of the program needed and could not use. The parts that find out
// lie deep below the entry point (behind the class factory, inside engines and tasks), so the
// problem is kept here as a text, and the entry point, which alone writes to the console, takes
// the texts and reports each one once.
void NoteCompanionProblem(std::u16string_view problem);

// The problems noted since the last call, each text once in a program run, in noting order.
std::vector<std::u16string> TakeCompanionProblems();

} // namespace zantor
