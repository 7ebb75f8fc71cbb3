/*
 * Runs LBatchValidation over a folder of files, with a settings document written for each test.
 * RecordingOutput records, in order, each unit start, each file result and each save that the run
 * hands to its output. The fixture builds a temporary tree with a docs folder. LoadSettings writes
 * one XercesC-SAX validation unit over that folder, with the given options and log_document
 * content. The tests check where the log copy is saved, that run_as_test logs files without
 * validating them, and that a failing log task's text reaches GetErrorText.
 */
#include "batch/BatchValidation.h"
#include "platform/Text.h"
#include "tests/XercesTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

// Records what the run hands to the log writer, in order.
class RecordingOutput : public LValidatorOutputBase {
public:
  bool BeginUnit(const LBatchUnit&) override {
    events.push_back("unit");
    return true;
  }
  bool WriteResult(const LValidateResults& results) override {
    events.push_back(std::string("file ") + (results.done ? "done" : "not-done"));
    ++files;
    return true;
  }
  // Keeps how many files had been written when each save came, which shows the save schedule.
  void Save() override { saved_after.push_back(files); }

  std::vector<std::string> events;
  std::vector<int> saved_after;
  int files = 0;
};

class BatchRun : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           (std::string("zantor-run-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "docs");
  }
  void TearDown() override { fs::remove_all(root); }

  void LoadSettings(const std::string& options, const std::string& extra = "") {
    const fs::path path = root / "settings.xml";
    std::ofstream(path) << "<s><batch_units><log_document path=\"" << (root / "log.xml").string()
                        << "\">" << extra << "</log_document><options " << options
                        << "/><batch_unit type=\"validation\" validator=\"XercesC-SAX\">"
                           "<folder_settings folder=\""
                        << (root / "docs").string() << "\"/></batch_unit></batch_units></s>";
    ASSERT_TRUE(settings.Load(FromUtf8(path.string())));
  }

  void Run(RecordingOutput& output) {
    const LBatchEnvironment environment;
    batch.Run(settings, &output, environment);
  }

  fs::path root;
  LBatchSettings settings;
  LTaskEngine task_engine;
  LBatchValidation batch{&task_engine};
};

// For 45 files the saves come after the first file and after every twentieth file from there: 1,
// 21, 41.
TEST_F(BatchRun, SavesACopyAfterThe1st21stAnd41stLoggedFile) {
  for (int i = 0; i < 45; ++i) {
    std::ofstream(root / "docs" / ("f" + std::to_string(i) + ".xml")) << "<a/>";
  }
  LoadSettings("");
  RecordingOutput output;
  Run(output);
  EXPECT_EQ(output.files, 45);
  EXPECT_EQ(output.saved_after, (std::vector<int>{1, 21, 41}));
}

TEST_F(BatchRun, RunAsTestLogsEveryFileWithoutValidating) {
  std::ofstream(root / "n.xsd")
      << "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element "
         "name='n'/></xs:schema>";
  std::ofstream(root / "docs" / "valid.xml")
      << "<n xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
         "xsi:noNamespaceSchemaLocation='../n.xsd'/>";
  // Either way the run logs one unit and one file; only run_as_test leaves the result not done.
  for (auto [options, expected] : {std::pair{"run_as_test=\"true\"", "file not-done"},
                                   std::pair{"run_as_test=\"false\"", "file done"}}) {
    LoadSettings(options);
    RecordingOutput output;
    Run(output);
    // No task is set in the log document, so running the log task succeeds.
    EXPECT_TRUE(batch.RunLogTask(settings));
    EXPECT_EQ(output.events, (std::vector<std::string>{"unit", expected})) << options;
  }
}

TEST_F(BatchRun, AFailingLogTaskFailsWithItsText) {
  // The xs3p task fails because no XS3P stylesheet path is set. The docs folder is empty, so only
  // the unit start is logged.
  LoadSettings("", "<task type=\"xs3p_schemadoc\"><parameters schema=\"a.xsd\"/></task>");
  RecordingOutput output;
  Run(output);
  EXPECT_FALSE(batch.RunLogTask(settings));
  EXPECT_EQ(batch.GetErrorText(), u"The path to the XS3P stylesheet is not set.");
  EXPECT_EQ(output.events, (std::vector<std::string>{"unit"}));
}

} // namespace
} // namespace zantor
