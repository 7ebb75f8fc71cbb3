/*
 * Keeps the worker engines' grammar caches in step with the unit engine's by replaying, on each
 * engine, the files that brought grammars. Workers call CheckOnWorker concurrently; the walk's
 * thread calls Settle in walk order, and Settle may extend the bringers list, start a new
 * generation, or check the file again on the unit's engine. The mutex guards bringers, generation
 * and unit_engine_holds.
 */
#include "batch/GrammarCacheReplay.h"

#include "batch/BatchValidation.h"

namespace zantor {

LGrammarCacheReplay::LGrammarCacheReplay(LValidatorBase& unit_engine,
                                         const LBatchSettings& settings,
                                         const std::vector<const LValidatorBase*>& worker_engines)
    : unit_engine(unit_engine), settings(settings) {
  for (const LValidatorBase* engine : worker_engines) {
    // operator[] creates each worker's entry here, so the map never changes shape while workers
    // read it with at().
    worker_caches[engine];
  }
}

LCheckedFile LGrammarCacheReplay::CheckOnWorker(LValidatorBase& engine, const std::u16string& path,
                                                std::uint64_t walk_position) {
  // at() throws for an engine that was not handed to the constructor.
  LWorkerCache& cache = worker_caches.at(&engine);
  std::vector<std::u16string> to_replay;
  std::uint64_t seen_generation = 0;
  {
    const std::lock_guard lock(mutex);
    seen_generation = generation;
    // A stale cache or an older generation cannot be topped up: the engine forgets everything and
    // replays the list from its start.
    if (cache.stale || cache.generation != generation) {
      engine.ForgetGrammars();
      cache = LWorkerCache{0, generation, false};
    }
    // The missing bringers are copied under the lock and replayed outside it, so other workers are
    // not held up; with three bringers and one already replayed, the last two are replayed.
    to_replay.assign(bringers.begin() + static_cast<std::ptrdiff_t>(cache.replayed),
                     bringers.end());
  }
  for (const std::u16string& bringer : to_replay) {
    LValidateBatchRun::Check(engine, settings, bringer, walk_position);
    // A replay that lost grammars leaves this cache different from the unit's, so the file's check
    // cannot stand and the next file starts over.
    cache.stale = cache.stale || engine.LastGrammarReads().forgot;
  }
  cache.replayed += to_replay.size();
  LCheckedFile file;
  file.path = path;
  file.cache_generation = seen_generation;
  // Settle compares this count with the list's size to see whether the unit gained grammars the
  // worker lacked.
  file.bringers_held = cache.replayed;
  file.held_only_bringers = !cache.stale;
  file.results = LValidateBatchRun::Check(engine, settings, path, walk_position);
  file.reads = engine.LastGrammarReads();
  // Grammars the check cached are the worker's own until the walk's thread settles the file.
  cache.stale = cache.stale || file.reads.cached || file.reads.forgot;
  return file;
}

void LGrammarCacheReplay::Settle(LCheckedFile& file) {
  {
    const std::lock_guard lock(mutex);
    // A new generation since the worker looked means the unit's cache was lost in between.
    const bool same_cache = file.held_only_bringers && file.cache_generation == generation;
    // No grammar was read at all, so only grammars that earlier files brought were used.
    if (same_cache && !file.reads.read) {
      return; // it used grammars that earlier files brought, as the unit's engine would have
    }
    // The count test fails when another file added a bringer after this worker replayed: the
    // unit's engine would then have held a grammar the worker did not.
    if (same_cache && !file.reads.forgot && file.bringers_held == bringers.size()) {
      // The worker held exactly the unit's grammars: the unit's engine would have done the same.
      if (file.reads.cached) {
        bringers.push_back(file.path);
      }
      return;
    }
  }
  CheckAgain(file);
}

void LGrammarCacheReplay::CheckAgain(LCheckedFile& file) {
  std::vector<std::u16string> owed;
  {
    const std::lock_guard lock(mutex);
    // Only bringers that the unit's engine has not yet checked itself are owed; with
    // unit_engine_holds at 2 and five bringers, the last three are checked first, and their
    // results are discarded.
    owed.assign(bringers.begin() + static_cast<std::ptrdiff_t>(unit_engine_holds), bringers.end());
  }
  bool forgot = false;
  for (const std::u16string& bringer : owed) {
    LValidateBatchRun::Check(unit_engine, settings, bringer, file.walk_position);
    forgot = forgot || unit_engine.LastGrammarReads().forgot;
  }
  file.results = LValidateBatchRun::Check(unit_engine, settings, file.path, file.walk_position);
  const LGrammarReads reads = unit_engine.LastGrammarReads();
  const std::lock_guard lock(mutex);
  // A lost cache empties the list and raises the generation, so every worker starts over; this
  // file may then become the only bringer.
  if (forgot || reads.forgot) {
    bringers.clear();
    ++generation;
  }
  if (reads.cached) {
    bringers.push_back(file.path);
  }
  // The unit's engine now holds every listed bringer.
  unit_engine_holds = bringers.size();
}

} // namespace zantor
