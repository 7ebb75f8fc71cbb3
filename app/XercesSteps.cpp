#include "app/XercesSteps.h"

#include "core/XMLCatalog.h"
#include "platform/Paths.h"
#include "platform/Threads.h"

namespace zantor {

bool RoutesToAltovaXML(const std::u16string& path, const LXMLInfo& info) {
  return (!info.has_xsi && info.has_doctype) || HasExtension(path, u"xsd");
}

LXercesStep CheckWithXerces(LXercesValidator& xerces, const std::u16string& path) {
  LXercesStep step;
  if (HasExtension(path, u"xsd")) {
    ScanDocument(path, step.info);
    return step;
  }
  // Again for each file: an engine that could not be made ready (out of memory) may be now.
  xerces.Prepare();
  LValidationItem item;
  item.path = path;
  // The engine's parse makes the pre-scan's record too. It ends at a document type declaration,
  // which most often sends the document to the AltovaXML engine; one that names schemas as well
  // is validated here after all.
  step.results = xerces.ValidateUnlessDocumentType(item, step.info);
  if (!step.results && !RoutesToAltovaXML(path, step.info)) {
    step.info = LXMLInfo();
    step.results = xerces.Validate(item, step.info);
  }
  return step;
}

LXercesStepWorkers::LXercesStepWorkers(const std::vector<std::u16string>& file_list,
                                       std::uint32_t count, const LSetUp& set_up, LStep file_step)
    : files(file_list), step(std::move(file_step)), slots(file_list.size()) {
  for (std::uint32_t i = 0; i < count; ++i) {
    engines.push_back(std::make_unique<LXercesValidator>());
    set_up(*engines.back());
  }
  // One engine needs no thread: the taker makes every step itself (see Take), as it does where the
  // system starts no thread at all; where it starts fewer, those make every step.
  if (count > 1) {
    threads = StartThreads(count, [this](std::size_t i) { Work(*engines[i]); });
  }
}

LXercesStepWorkers::~LXercesStepWorkers() {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

LXercesStep LXercesStepWorkers::Take(std::size_t index) {
  if (threads.empty()) {
    SetCatalogUser(2 * static_cast<std::uint64_t>(index));
    return step(*engines.front(), files[index]);
  }
  std::unique_lock lock(mutex);
  made.wait(lock, [&] { return slots[index].made; });
  LSlot slot = std::move(slots[index]);
  lock.unlock();
  if (slot.failure) {
    std::rethrow_exception(slot.failure);
  }
  return std::move(slot.step);
}

void LXercesStepWorkers::Work(LXercesValidator& engine) {
  while (true) {
    std::size_t index = 0;
    {
      const std::lock_guard lock(mutex);
      if (stopping || next == files.size()) {
        return;
      }
      index = next++;
    }
    // Catalog problems come in the order one thread meets them: the taker's own step of a file
    // (the AltovaXML engine's) comes after this one.
    SetCatalogUser(2 * static_cast<std::uint64_t>(index));
    LSlot& slot = slots[index];
    try {
      slot.step = step(engine, files[index]);
    } catch (...) {
      slot.failure = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex);
      slot.made = true;
    }
    made.notify_all();
  }
}

} // namespace zantor
