#pragma once

#include "tasks/TaskElement.h"

#include <memory>

namespace zantor {

// The task of a `task` element by its `type`, with its defaults (the caller has it read its
// parameters); null when the type names no task.
std::unique_ptr<LTaskElement> CreateTask(const xercesc::DOMElement* element);

// 1 for the type "transformxsl", 2 for "xs3p_schemadoc" (compared exactly), 0 otherwise and for
// a null element.
std::int32_t GetTaskKind(const xercesc::DOMElement* element);

// Runs the log task after the last batch unit and supplies a transformation task with a new
// AltovaXML application object for every run.
class LTaskEngine {
public:
  virtual ~LTaskEngine() = default;

  bool Run(LTaskElement* task);
};

} // namespace zantor
