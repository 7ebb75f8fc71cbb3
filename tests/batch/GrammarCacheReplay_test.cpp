#include "batch/GrammarCacheReplay.h"

#include <gtest/gtest.h>
#include <map>

namespace zantor {
namespace {

// An engine that keeps grammars as Xerces-C does with cached grammars: a file "K=a" needs the
// grammar of key K and names location a; the first grammar kept for a key serves every later
// file, whatever location it names. A file "lost" makes the engine lose what it kept, as a parser
// made anew does. Each file's results say which grammar served it and whether it was read.
class KeyedGrammarEngine : public LValidatorBase {
public:
  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override {
    ++checks;
    auto results = std::make_unique<LValidateResults>();
    results->path = item.path;
    reads = {};
    if (item.path == u"lost") {
      kept.clear();
      reads = {true, false, true};
      return results;
    }
    const std::u16string key = item.path.substr(0, item.path.find(u'='));
    const std::u16string location = item.path.substr(item.path.find(u'=') + 1);
    const auto found = kept.find(key);
    if (found != kept.end()) {
      results->general = key + u" from " + found->second;
    } else {
      kept[key] = location;
      reads = {true, true, false};
      results->general = key + u" read from " + location;
    }
    return results;
  }
  LGrammarReads LastGrammarReads() const override { return reads; }
  void ForgetGrammars() override { kept.clear(); }

  int checks = 0;

private:
  std::map<std::u16string, std::u16string> kept;
  LGrammarReads reads;
};

std::vector<std::u16string> WalkOrder() {
  // Several locations for the same key, keys that come late, and a lost cache in the middle.
  const std::vector<std::u16string> pattern{u"K=b", u"K=a", u"L=c", u"K=a", u"M=e",
                                            u"L=d", u"K=b", u"M=f", u"K=a", u"L=c"};
  std::vector<std::u16string> paths;
  for (int round = 0; round < 30; ++round) {
    for (std::size_t i = round % 3; i < pattern.size(); ++i) {
      paths.push_back(pattern[i]);
    }
    if (round == 12) {
      paths.push_back(u"lost");
    }
  }
  return paths;
}

TEST(GrammarCacheReplay, WorkersGiveWhatOneEngineGivesInWalkOrder) {
  const std::vector<std::u16string> paths = WalkOrder();
  std::vector<std::u16string> expected;
  KeyedGrammarEngine single;
  for (const auto& path : paths) {
    LValidationItem item;
    item.path = path;
    expected.push_back(single.Validate(item)->general);
  }
  const LBatchSettings settings;
  for (const int count : {2, 3, 8}) {
    KeyedGrammarEngine unit_engine;
    std::vector<std::unique_ptr<LValidatorBase>> engines;
    std::vector<const LValidatorBase*> worker_engines;
    for (int i = 0; i < count; ++i) {
      engines.push_back(std::make_unique<KeyedGrammarEngine>());
      worker_engines.push_back(engines.back().get());
    }
    LGrammarCacheReplay replay(unit_engine, settings, worker_engines);
    LFileCheckWorkers workers(
        std::move(engines),
        [&replay](LValidatorBase& engine, const std::u16string& path, std::uint64_t position) {
          return replay.CheckOnWorker(engine, path, position);
        },
        [&replay](LCheckedFile& file) { replay.Settle(file); });
    std::vector<std::u16string> got;
    std::uint64_t position = 0;
    for (const auto& path : paths) {
      if (workers.Full()) {
        got.push_back(workers.TakeOldest().results->general);
      }
      workers.Offer(path, ++position);
    }
    while (!workers.Empty()) {
      got.push_back(workers.TakeOldest().results->general);
    }
    EXPECT_EQ(got, expected) << count << " workers";
  }
}

// A unit of one large document: the worker started from the unit's (empty) cache, so its check
// stands and the document is read once.
TEST(GrammarCacheReplay, ACheckFromTheUnitsOwnCacheIsNotDoneAgain) {
  const LBatchSettings settings;
  KeyedGrammarEngine unit_engine;
  std::vector<std::unique_ptr<LValidatorBase>> engines;
  engines.push_back(std::make_unique<KeyedGrammarEngine>());
  engines.push_back(std::make_unique<KeyedGrammarEngine>());
  LGrammarCacheReplay replay(unit_engine, settings, {engines[0].get(), engines[1].get()});
  LFileCheckWorkers workers(
      std::move(engines),
      [&replay](LValidatorBase& engine, const std::u16string& path, std::uint64_t position) {
        return replay.CheckOnWorker(engine, path, position);
      },
      [&replay](LCheckedFile& file) { replay.Settle(file); });
  workers.Offer(u"K=a", 1);
  EXPECT_EQ(workers.TakeOldest().results->general, u"K read from a");
  EXPECT_EQ(unit_engine.checks, 0);
}

} // namespace
} // namespace zantor
