#include "batch/GrammarCacheReplay.h"

#include "batch/BatchValidation.h"

namespace zantor {

LGrammarCacheReplay::LGrammarCacheReplay(LValidatorBase& unit_engine,
                                         const LBatchSettings& settings,
                                         const std::vector<const LValidatorBase*>& worker_engines)
    : unit_engine(unit_engine), settings(settings) {
  for (const LValidatorBase* engine : worker_engines) {
    worker_caches[engine];
  }
}

LCheckedFile LGrammarCacheReplay::CheckOnWorker(LValidatorBase& engine, const std::u16string& path,
                                                std::uint64_t walk_position) {
  LWorkerCache& cache = worker_caches.at(&engine);
  std::vector<std::u16string> to_replay;
  std::uint64_t seen_generation = 0;
  {
    const std::lock_guard lock(mutex);
    seen_generation = generation;
    if (cache.stale || cache.generation != generation) {
      engine.ForgetGrammars();
      cache = LWorkerCache{0, generation, false};
    }
    to_replay.assign(bringers.begin() + static_cast<std::ptrdiff_t>(cache.replayed),
                     bringers.end());
  }
  for (const std::u16string& bringer : to_replay) {
    LValidateBatchRun::Check(engine, settings, bringer, walk_position);
    cache.stale = cache.stale || engine.LastGrammarReads().forgot;
  }
  cache.replayed += to_replay.size();
  LCheckedFile file{path, LValidateBatchRun::Check(engine, settings, path, walk_position), true,
                    seen_generation};
  const LGrammarReads reads = engine.LastGrammarReads();
  cache.stale = cache.stale || reads.cached || reads.forgot;
  file.stands = !cache.stale && !reads.read;
  return file;
}

void LGrammarCacheReplay::Settle(LCheckedFile& file) {
  {
    const std::lock_guard lock(mutex);
    if (file.stands && file.cache_generation == generation) {
      return;
    }
  }
  file.results = LValidateBatchRun::Check(unit_engine, settings, file.path, file.walk_position);
  const LGrammarReads reads = unit_engine.LastGrammarReads();
  const std::lock_guard lock(mutex);
  if (reads.forgot) {
    bringers.clear();
    ++generation;
  }
  if (reads.cached) {
    bringers.push_back(file.path);
  }
}

} // namespace zantor
