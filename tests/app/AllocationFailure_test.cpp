#include "tests/XercesTestEnvironment.h"
#include "tests/app/ProgramRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

// The program runs out of memory: a file that needs more than there is says so, and the run goes
// on with the next file; no allocation that fails anywhere in a run ends the program.
namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing_support::ForEachFailingAllocation;
using testing_support::LProgramRun;
using testing_support::RunInProcess;
using testing_support::TestMemoryManager;

const std::string kBanner = "XML Zantorix command-line Tool\nZantorix project\n\n\n";
// The memory left for a run: far more than the parsers, the grammars and the small documents
// take, less than each huge document below needs.
constexpr std::size_t kMemoryLeft = 2 << 20;

std::string ReadFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

// A work folder with a schema, documents in docs/ and a batch that validates them with the DOM
// engine; the registry and the per-user folders point into it.
class AllocationFailureRun : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("zantor-memory-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "docs");
    Write("n.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                   "<xs:element name=\"n\" type=\"xs:int\"/></xs:schema>");
    const std::string document = "<n xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xsi:noNamespaceSchemaLocation=\"../n.xsd\">1</n>";
    Write("docs/a.xml", document);
    Write("docs/b.xml", document);
    Write("settings.xml", "<batch><batch_units><log_document path=\"" + Path("log.xml") +
                              "\"/><options omit_time=\"1\"/>"
                              "<batch_unit type=\"validation\" validator=\"XercesC\">"
                              "<folder_settings folder=\"" +
                              Path("docs") + "\"/></batch_unit></batch_units></batch>");
    setenv("ZANTOR_REGISTRY", Path("user.reg").c_str(), 1);
    setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    // The counting memory manager counts for one thread, and a table that fails the nth
    // allocation needs them in one order.
    setenv("ZANTOR_WORKERS", "1", 1);
  }
  void TearDown() override {
    TestMemoryManager().LimitMemory(0);
    unsetenv("ZANTOR_REGISTRY");
    unsetenv("XDG_DATA_HOME");
    unsetenv("ZANTOR_WORKERS");
    fs::remove_all(root);
  }

  std::string Path(const std::string& name) const { return (root / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root / name, std::ios::binary) << text;
  }

  fs::path root;
};

// The pre-scan of a document with a 2 MB attribute value needs a buffer of twice that.
TEST_F(AllocationFailureRun, AFileThatNeedsTooMuchMemorySaysSoAndTheNextIsValidated) {
  Write("docs/huge-attribute.xml", "<a b=\"" + std::string(2'000'000, 'x') + "\"/>");
  TestMemoryManager().LimitMemory(kMemoryLeft);
  const LProgramRun run =
      RunInProcess({"zantor", "-v", Path("docs/huge-attribute.xml"), Path("docs/a.xml")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kBanner + Path("docs/huge-attribute.xml") + ": cannot read: out of memory\n" +
                         Path("docs/a.xml") + ": valid\n");
  EXPECT_EQ(run.error, Path("docs/huge-attribute.xml") + ": error: cannot read: out of memory\n");
}

// The DOM of a document of 100,000 empty elements takes several megabytes, though the pre-scan
// reads it in little memory; the DOM engine replaces the parser that Xerces-C leaves in the middle
// of its parse.
TEST_F(AllocationFailureRun, TheDOMEngineGoesOnAfterADocumentThatNeedsTooMuchMemory) {
  std::string elements;
  for (int i = 0; i < 100'000; ++i) {
    elements += "<a/>";
  }
  Write("docs/huge-tree.xml",
        "<!DOCTYPE r [<!ELEMENT r (a*)><!ELEMENT a EMPTY>]><r>" + elements + "</r>");
  TestMemoryManager().LimitMemory(kMemoryLeft);
  const LProgramRun run = RunInProcess({"zantor", Path("settings.xml")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.error.starts_with("3 files checked: 2 valid, 0 invalid, 0 not well-formed, 1 not "
                                    "checked; log: " +
                                    Path("log.xml") + "; time: "))
      << run.error;
  const std::string log = ReadFile(Path("log.xml"));
  for (const char* name : {"a.xml", "b.xml"}) {
    EXPECT_NE(log.find("<file done=\"true\" is_schema=\"false\" path=\"" + Path("docs/") + name +
                       "\" schema_dtd_ref=\"true\" valid=\"true\">"),
              std::string::npos)
        << log;
  }
  EXPECT_NE(log.find("<file done=\"false\" is_schema=\"false\" path=\"" +
                     Path("docs/huge-tree.xml") + "\" schema_dtd_ref=\"true\" valid=\"false\">"),
            std::string::npos)
      << log;
  EXPECT_NE(
      log.find("\nOut of memory: the document needs more memory than the program could get.\n"),
      std::string::npos)
      << log;
}

// Each mode once for every allocation of its run: the program ends as usual, with its lines or
// its log, and what the failure did not touch is checked as usual.
TEST_F(AllocationFailureRun, NoFailedAllocationEndsTheProgram) {
  const std::string a = Path("docs/a.xml");
  const std::string b = Path("docs/b.xml");
  for (const char* mode : {"-v", "-wf"}) {
    const std::string passed = mode == std::string("-v") ? ": valid\n" : ": well-formed\n";
    const auto failures = ForEachFailingAllocation(
        TestMemoryManager(),
        [&] {
          return RunInProcess({"zantor", mode, a, b});
        },
        [&](std::size_t n, const LProgramRun& run) {
          SCOPED_TRACE(std::string(mode) + " " + std::to_string(n));
          EXPECT_EQ(run.exit_code, 0);
          EXPECT_TRUE(run.out.starts_with(kBanner)) << run.out;
          // One file may have met the failure; the other one passed.
          const bool a_passed = run.out.find(a + passed) != std::string::npos;
          const bool b_passed = run.out.find(b + passed) != std::string::npos;
          EXPECT_TRUE(a_passed || b_passed) << run.out;
        });
    EXPECT_GT(failures, 0u);
  }
  const auto failures = ForEachFailingAllocation(
      TestMemoryManager(),
      [&] {
        return RunInProcess({"zantor", Path("settings.xml")});
      },
      [&](std::size_t n, const LProgramRun& run) {
        SCOPED_TRACE(n);
        // Out of memory for the log's DOM (4), while the settings are read (6), or while the
        // final log is serialised (9): said by the exit code; otherwise the log is written.
        EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 4 || run.exit_code == 6 ||
                    run.exit_code == 9)
            << run.exit_code;
        if (run.exit_code == 0) {
          EXPECT_NE(ReadFile(Path("log.xml")).find("<log"), std::string::npos);
        }
        fs::remove(Path("log.xml"));
      });
  EXPECT_GT(failures, 0u);
}

} // namespace
} // namespace zantor
