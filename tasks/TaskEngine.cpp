/*
 * Maps the `type` attribute of a task element to a task kind and a new task object. It also runs a
 * task, first giving a transformation task a fresh application object.
 */
#include "tasks/TaskEngine.h"

#include "core/DOMLookup.h"
#include "tasks/TaskElementXSLTransformation.h"
#include "tasks/XS3PSchemaDocTask.h"

namespace zantor {

using namespace xercesc;

std::int32_t GetTaskKind(const DOMElement* element) {
  if (element == nullptr) {
    return kNoTask;
  }
  const std::u16string type = AttributeText(element, u"type");
  // The comparison is exact and case-sensitive. A missing or unknown type gives kNoTask, so
  // CreateTask returns no task for it.
  if (type == u"transformxsl") {
    return kXSLTransformationTask;
  }
  if (type == u"xs3p_schemadoc") {
    return kXS3PSchemaDocTask;
  }
  return kNoTask;
}

std::unique_ptr<LTaskElement> CreateTask(const DOMElement* element) {
  switch (GetTaskKind(element)) {
  case kXSLTransformationTask:
    return std::make_unique<LTaskElementXSLTransformation>();
  case kXS3PSchemaDocTask:
    return std::make_unique<LXS3PSchemaDocTask>();
  default:
    return nullptr;
  }
}

bool LTaskEngine::Run(LTaskElement* task) {
  if (task == nullptr) {
    return false;
  }
  LComRef<IAltovaXMLApplication> application;
  if (task->GetKind() == kXSLTransformationTask) {
    // Stored also when creation failed: the task then holds nothing and reports the failure.
    application = CreateAltovaXMLApplication();
    // The cast relies on the kind: kXSLTransformationTask is the value
    // LTaskElementXSLTransformation passes to its base.
    static_cast<LTaskElementXSLTransformation*>(task)->SetAltovaApp(application);
  }
  const bool succeeded = task->Run();
  application.Reset();
  return succeeded;
}

} // namespace zantor
