#pragma once

#include "core/ValidateResults.h"
#include "core/XMLInfo.h"
#include "core/XercesValidator.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zantor {

// Whether `-v` sends a file to the AltovaXML engine: a schema file, or a document that declares
// only a document type.
bool RoutesToAltovaXML(const std::u16string& path, const LXMLInfo& info);

// What the Xerces-C engine of `-v` found for one file: the pre-scan's record, and the results of
// its validation (none for a file that goes to the AltovaXML engine). For `-wf`, the results of
// the check alone.
struct LXercesStep {
  std::unique_ptr<LValidateResults> results;
  LXMLInfo info;
};

// The Xerces-C step of `-v` for one file, with an engine made for it (CacheGrammarsByLocation,
// SAX mode).
LXercesStep CheckWithXerces(LXercesValidator& xerces, const std::u16string& path);

// Makes the Xerces-C steps of many files on worker threads, each with an engine of its own, while
// the caller takes them in the files' order. For steps whose outcome does not depend on the
// files an engine checked before (well-formedness, and `-v` with CacheGrammarsByLocation): they
// are then those of one engine.
class LXercesStepWorkers {
public:
  // Sets up each worker's engine before its first file.
  using LSetUp = std::function<void(LXercesValidator&)>;
  using LStep = std::function<LXercesStep(LXercesValidator&, const std::u16string&)>;

  // `count` engines; with one, no thread is started and Take makes each step on the caller's
  // thread.
  LXercesStepWorkers(const std::vector<std::u16string>& files, std::uint32_t count,
                     const LSetUp& set_up, LStep step);
  // Lets each worker end the file it has in hand and waits for them.
  ~LXercesStepWorkers();
  LXercesStepWorkers(const LXercesStepWorkers&) = delete;
  LXercesStepWorkers& operator=(const LXercesStepWorkers&) = delete;

  // The step of the file at `index`, once made; waits for it. Rethrows what its making threw.
  LXercesStep Take(std::size_t index);

private:
  struct LSlot {
    LXercesStep step;
    std::exception_ptr failure;
    bool made = false;
  };

  void Work(LXercesValidator& engine);

  const std::vector<std::u16string>& files;
  LStep step;
  std::vector<std::unique_ptr<LXercesValidator>> engines;
  std::vector<LSlot> slots;
  std::mutex mutex;
  std::condition_variable made;
  std::size_t next = 0;
  bool stopping = false;
  std::vector<std::thread> threads;
};

} // namespace zantor
