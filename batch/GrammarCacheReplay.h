#pragma once

#include "batch/BatchSettings.h"
#include "batch/FileCheckWorkers.h"
#include "core/ValidatorBase.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zantor {

// Gives the workers of a unit with cached grammars the verdicts and messages of one engine. There,
// the grammar a file is checked with, and the messages that reading it gives, depend on the files
// before it in the walk. A worker's check stands for the unit's when the worker's cache held what
// the unit's held at that file: only grammars that earlier files brought, and, where the check
// read a grammar itself, all of them. Any other check is done again, in walk order, by the unit's
// own engine, which so holds the grammars of a one-worker run. Before each file a worker brings
// its engine's cache up to date by checking again, in their order, the files that brought
// grammars to the unit's cache. The unit's engine does the same only when it has a file to check
// again: a unit of one large document is read once.
class LGrammarCacheReplay {
public:
  // The unit's engine checks files on the walk's thread only; each worker engine on its worker.
  LGrammarCacheReplay(LValidatorBase& unit_engine, const LBatchSettings& settings,
                      const std::vector<const LValidatorBase*>& worker_engines);

  // On a worker: the file checked with the worker's engine, its cache made up to date first.
  LCheckedFile CheckOnWorker(LValidatorBase& engine, const std::u16string& path,
                             std::uint64_t walk_position);
  // On the walk's thread, in walk order: checks the file again with the unit's engine where the
  // worker's check cannot stand for it.
  void Settle(LCheckedFile& file);

private:
  struct LWorkerCache {
    std::size_t replayed = 0;
    std::uint64_t generation = 0;
    // It holds grammars that the unit's engine may not hold: it starts over before the next file.
    bool stale = false;
  };

  // Checks the file again with the unit's engine, its cache brought up to date first.
  void CheckAgain(LCheckedFile& file);

  LValidatorBase& unit_engine;
  const LBatchSettings& settings;
  std::mutex mutex;
  // The files whose check brought grammars to the unit's cache, in walk order; and how often that
  // cache was lost (a parser made anew), which starts the list again.
  std::vector<std::u16string> bringers;
  std::uint64_t generation = 0;
  // How many of the bringers the unit's engine has checked itself (the others were checked by
  // workers whose checks stood).
  std::size_t unit_engine_holds = 0;
  // One entry per worker engine, made up front; each is touched by its worker alone.
  std::map<const LValidatorBase*, LWorkerCache> worker_caches;
};

} // namespace zantor
