/*
 * Checks the lookup of companion files beside the program and then in the installed layout. It
 * also checks how a list of places is joined into text, and that noted problems are handed out
 * once. The noted problems are kept between calls, so the third test depends on the order of its
 * own calls.
 */
#include "platform/CompanionFiles.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

const std::u16string kBuild = u"" ZANTOR_BINARY_DIR;
// The build folder's parent stands as the install prefix: "/x/build" gives "/x", so a library is
// looked for in "/x/lib/zantor/".
const std::u16string kPrefix = kBuild.substr(0, kBuild.rfind(u'/'));

// The test program runs in the build tree, where every companion lies beside the program; the
// installed layout is the second place looked at.
TEST(CompanionFiles, FoundBesideTheProgramOrLookedForInTheInstalledLayout) {
  const struct {
    LCompanionKind kind;
    std::u16string name;
    std::u16string installed;
    bool present;
  } cases[] = {
      {LCompanionKind::kLibrary, u"libzantor-htmlcheck.so", u"/lib/zantor/", true},
      {LCompanionKind::kData, u"schematron/preprocess.xsl", u"/share/zantor/", true},
      {LCompanionKind::kData, u"reports/no-such-report.xsl", u"/share/zantor/", false},
  };
  for (const auto& file : cases) {
    const LCompanionLookup lookup = FindCompanionFile(file.kind, file.name);
    const std::vector<std::u16string> places = {kBuild + u"/" + file.name,
                                                kPrefix + file.installed + file.name};
    EXPECT_EQ(lookup.places, places);
    // A file found in neither place gives an empty path, while both places are still listed.
    EXPECT_EQ(lookup.path, file.present ? places.front() : u"");
  }
}

TEST(CompanionFiles, PlacesReadAsAList) {
  // No places give empty text; the last two places are joined with "and", the others with commas.
  EXPECT_EQ(ListPlaces({}), u"");
  EXPECT_EQ(ListPlaces({u"a"}), u"a");
  EXPECT_EQ(ListPlaces({u"a", u"b"}), u"a and b");
  EXPECT_EQ(ListPlaces({u"a", u"b", u"c"}), u"a, b and c");
}

TEST(CompanionFiles, EachProblemIsTakenOnce) {
  NoteCompanionProblem(u"jar missing");
  NoteCompanionProblem(u"library missing");
  NoteCompanionProblem(u"jar missing");
  EXPECT_EQ(TakeCompanionProblems(),
            (std::vector<std::u16string>{u"jar missing", u"library missing"}));
  // A problem that was already taken is not given again when it is noted once more, so only
  // "server ended" comes back.
  NoteCompanionProblem(u"jar missing");
  NoteCompanionProblem(u"server ended");
  EXPECT_EQ(TakeCompanionProblems(), std::vector<std::u16string>{u"server ended"});
  EXPECT_TRUE(TakeCompanionProblems().empty());
}

} // namespace
} // namespace zantor
