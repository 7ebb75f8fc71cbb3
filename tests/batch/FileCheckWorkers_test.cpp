#include "batch/BatchValidation.h"
#include "batch/FileCheckWorkers.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

namespace zantor {
namespace {

// An engine whose first file finishes only after `held_back` later files have: the workers hand
// results back out of order, and the run must still commit them in the order offered. A file
// named "throws" throws from its check. Every file fails its check, so every one is logged.
class OutOfOrderEngine : public LValidatorBase {
public:
  struct LShared {
    std::mutex mutex;
    std::condition_variable changed;
    int later_files_checked = 0;
    int held_back = 0;
  };

  explicit OutOfOrderEngine(LShared& shared) : shared(shared) {}

  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override {
    std::unique_lock lock(shared.mutex);
    if (item.path == u"first") {
      shared.changed.wait(lock, [this] { return shared.later_files_checked >= shared.held_back; });
    } else {
      ++shared.later_files_checked;
      shared.changed.notify_all();
    }
    if (item.path == u"throws") {
      throw std::runtime_error("engine failure");
    }
    auto results = std::make_unique<LValidateResults>();
    results->path = item.path;
    // Done and not valid: failed, so logged without log_valid.
    results->done = true;
    return results;
  }

private:
  LShared& shared;
};

// Records the paths handed to the log writer, and after which of them a copy was saved.
class PathOutput : public LValidatorOutputBase {
public:
  bool BeginUnit(const LBatchUnit&) override { return true; }
  bool WriteResult(const LValidateResults& results) override {
    paths.push_back(results.path);
    return true;
  }
  void Save() override { saved_after.push_back(paths.back()); }

  std::vector<std::u16string> paths;
  std::vector<std::u16string> saved_after;
};

class PathObserver : public LBatchRunObserver {
public:
  void OnFileStarted(const std::u16string& path) override { events.push_back(u"start " + path); }
  void OnFileChecked(const LValidateResults& results) override {
    events.push_back(u"checked " + results.path);
  }
  std::vector<std::u16string> events;
};

std::unique_ptr<LFileCheckWorkers> MakeWorkers(OutOfOrderEngine::LShared& shared, int count) {
  std::vector<std::unique_ptr<LValidatorBase>> engines;
  for (int i = 0; i < count; ++i) {
    engines.push_back(std::make_unique<OutOfOrderEngine>(shared));
  }
  return std::make_unique<LFileCheckWorkers>(
      std::move(engines), [](LValidatorBase& engine, const std::u16string& path, std::uint64_t) {
        LValidationItem item;
        item.path = path;
        LCheckedFile file;
        file.path = path;
        file.results = engine.Validate(item);
        return file;
      });
}

TEST(FileCheckWorkers, FilesFinishingOutOfOrderAreCommittedInWalkOrder) {
  std::vector<std::u16string> paths{u"first"};
  for (int i = 1; i < 45; ++i) {
    paths.push_back(u"f" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  }
  for (const int workers : {2, 3, 60}) {
    OutOfOrderEngine::LShared shared;
    // Every other worker checks later files while the first waits, up to the window's end.
    shared.held_back = workers == 60 ? 44 : 4 * workers - 1;
    const std::unique_ptr<LFileCheckWorkers> pool = MakeWorkers(shared, workers);
    const LBatchSettings settings;
    PathOutput output;
    PathObserver observer;
    OutOfOrderEngine first_engine(shared);
    LValidateBatchRun run(&first_engine, &output, &settings, &observer, pool.get());
    for (const auto& path : paths) {
      EXPECT_TRUE(run.OnFile(path));
    }
    run.Finish();
    EXPECT_EQ(output.paths, paths) << workers;
    EXPECT_EQ(output.saved_after, (std::vector<std::u16string>{paths[0], paths[20], paths[40]}));
    ASSERT_EQ(observer.events.size(), 2 * paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(observer.events[2 * i], u"start " + paths[i]);
      EXPECT_EQ(observer.events[2 * i + 1], u"checked " + paths[i]);
    }
    EXPECT_EQ(run.GetFileCount(), paths.size());
  }
}

TEST(FileCheckWorkers, AFailedCheckReachesTheRunAfterTheFilesBeforeIt) {
  OutOfOrderEngine::LShared shared;
  shared.held_back = 2;
  const std::unique_ptr<LFileCheckWorkers> pool = MakeWorkers(shared, 2);
  const LBatchSettings settings;
  PathOutput output;
  OutOfOrderEngine first_engine(shared);
  LValidateBatchRun run(&first_engine, &output, &settings, nullptr, pool.get());
  EXPECT_THROW(
      {
        for (const auto* path : {u"first", u"second", u"throws", u"fourth"}) {
          run.OnFile(path);
        }
        run.Finish();
      },
      std::runtime_error);
  EXPECT_EQ(output.paths, (std::vector<std::u16string>{u"first", u"second"}));
}

} // namespace
} // namespace zantor
