// The CSE HTML Validator engine library's interface over libtidy (the numbers are those of
// engines/CSEHTMLProtocol.h). A caller takes a configuration handle and a job handle, names the
// file with the job's file option and runs the job; the results handle it gets back holds tidy's
// messages: their count, and per 1-based message index the text, the type (error, warning or
// other), the line and the column. Every handle lives until CSEFreeHandle. The exports that
// such a library offers beyond these are present and do nothing harmful: getters answer 0 or the
// empty text, setters of forms this library has no use for answer 0, windows are never shown.
#include "engines/CSEHTMLBinding.h"
#include "engines/CSEHTMLProtocol.h"
#include "platform/Text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tidy.h>
#include <tidybuffio.h>
#include <type_traits>
#include <vector>

namespace {

using Int = std::int32_t;
using Text = const char16_t*;

using namespace zantor::csehtml;

// The kind of the handles that CSERunJob gives, which callers never ask for themselves.
constexpr Int kResultsKind = 3;

struct Message {
  std::u16string text;
  Int type = 0;
  Int line = 0;
  Int column = 0;
};

struct HandleObject {
  Int kind = 0;
  std::map<Int, Int> integers;
  std::map<Int, Int> flags;
  std::map<Int, std::u16string> strings;
  std::vector<Message> messages;
};

// The library serves one caller thread, as the program that loads it runs on one thread.
struct HandleTable {
  std::map<Int, std::unique_ptr<HandleObject>> objects;
  Int last_handle = 0;

  Int Add(Int kind) {
    auto object = std::make_unique<HandleObject>();
    object->kind = kind;
    objects.emplace(++last_handle, std::move(object));
    return last_handle;
  }
  HandleObject* Find(Int handle, Int kind) const {
    const auto found = objects.find(handle);
    if (found == objects.end() || (kind != 0 && found->second->kind != kind)) {
      return nullptr;
    }
    return found->second.get();
  }
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

template <class Value>
const Value* FindOption(Int handle, std::map<Int, Value> HandleObject::*options, Int option) {
  const HandleObject* object = Handles().Find(handle, 0);
  if (object == nullptr) {
    return nullptr;
  }
  const auto found = (object->*options).find(option);
  return found == (object->*options).end() ? nullptr : &found->second;
}

template <class Value>
Int StoreOption(Int handle, std::map<Int, Value> HandleObject::*options, Int option, Value value) {
  HandleObject* object = Handles().Find(handle, 0);
  if (object == nullptr) {
    return 0;
  }
  (object->*options)[option] = std::move(value);
  return 1;
}

// Tidy's report levels: errors and unreadable documents are errors, warnings are warnings, the
// informational, configuration and accessibility reports are "other". The dialogue (summary,
// footnotes) is not about the document and is left out.
bool TypeOfLevel(TidyReportLevel level, Int& type) {
  switch (level) {
  case TidyError:
  case TidyBadDocument:
  case TidyFatal:
    type = kErrorMessage;
    return true;
  case TidyWarning:
    type = kWarningMessage;
    return true;
  case TidyInfo:
  case TidyConfig:
  case TidyAccess:
    type = kOtherMessage;
    return true;
  default:
    return false;
  }
}

Bool TIDY_CALL CollectMessage(TidyMessage report) {
  auto* messages = static_cast<std::vector<Message>*>(tidyGetAppData(tidyGetMessageDoc(report)));
  Message message;
  if (TypeOfLevel(tidyGetMessageLevel(report), message.type)) {
    message.text = zantor::FromUtf8(tidyGetMessageDefault(report));
    // Some of tidy's texts end in a line end of their own, which a message entry does not keep.
    while (!message.text.empty() && message.text.back() == u'\n') {
      message.text.pop_back();
    }
    message.line = tidyGetMessageLine(report);
    message.column = tidyGetMessageColumn(report);
    messages->push_back(std::move(message));
  }
  return no; // nothing reaches tidy's own output
}

std::vector<Message> CheckFile(const std::u16string& path) {
  std::vector<Message> messages;
  TidyDoc document = tidyCreate();
  TidyBuffer discarded;
  tidyBufInit(&discarded);
  tidySetErrorBuffer(document, &discarded);
  tidySetAppData(document, &messages);
  tidySetMessageCallback(document, CollectMessage);
  tidyOptSetBool(document, TidyQuiet, yes);
  tidyOptSetBool(document, TidyShowWarnings, yes);
  // Tidy stops reporting after six errors by default; a checker reports them all.
  tidyOptSetInt(document, TidyShowErrors, 0x7FFFFFFF);
  if (tidyParseFile(document, zantor::ToPathBytes(path).c_str()) >= 0) {
    tidyRunDiagnostics(document);
  } else if (messages.empty()) {
    messages.push_back(Message{u"The file could not be read.", kErrorMessage, 0, 0});
  }
  tidyRelease(document);
  tidyBufFree(&discarded);
  return messages;
}

const Message* FindMessage(Int handle, Int index) {
  const HandleObject* results = Handles().Find(handle, kResultsKind);
  if (results == nullptr || index < 1 ||
      static_cast<std::size_t>(index) > results->messages.size()) {
    return nullptr;
  }
  return &results->messages[static_cast<std::size_t>(index) - 1];
}

Int IntegerValue(Int handle, Int value) {
  const HandleObject* results = Handles().Find(handle, kResultsKind);
  if (results != nullptr && value == kMessageCountValue) {
    return static_cast<Int>(results->messages.size());
  }
  const Int* stored = FindOption(handle, &HandleObject::integers, value);
  return stored != nullptr ? *stored : 0;
}

Int MessageIntegerValue(Int handle, Int value, Int index) {
  const Message* message = FindMessage(handle, index);
  if (message == nullptr) {
    return 0;
  }
  switch (value) {
  case kMessageTypeValue:
    return message->type;
  case kMessageLineValue:
    return message->line;
  case kMessageColumnValue:
    return message->column;
  default:
    return 0;
  }
}

Int SetResult(Int* result, Int value) {
  if (result != nullptr) {
    *result = value;
  }
  return 1;
}

} // namespace

#define ZANTOR_EXPORT extern "C" __attribute__((visibility("default")))

ZANTOR_EXPORT Int CSEFreeHandle(Int handle, Int) {
  return Handles().objects.erase(handle) == 1 ? 1 : 0;
}
ZANTOR_EXPORT Int CSEHandle(Int handle) {
  return Handles().Find(handle, 0) != nullptr ? 1 : 0;
}
ZANTOR_EXPORT Int CSEDisplayHelpW(Int, Text) {
  return 0;
}
ZANTOR_EXPORT Int CSEDisplayMessage(Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSEDisplayHelp(Int, const char*) {
  return 0;
}
ZANTOR_EXPORT Int CSEGetFlag(Int handle, Int option) {
  const Int* stored = FindOption(handle, &HandleObject::flags, option);
  return stored != nullptr ? *stored : 0;
}
ZANTOR_EXPORT Int CSEGetFlag2(Int, Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSEGetInteger4W(Int, Int, Text, Int* result) {
  return SetResult(result, 0);
}
ZANTOR_EXPORT Int CSEGetInteger4EZW(Int, Int, Text) {
  return 0;
}
ZANTOR_EXPORT Int CSEGetInteger5W(Int, Int, Int, Text, Int* result) {
  return SetResult(result, 0);
}
ZANTOR_EXPORT Int CSEGetInteger5EZW(Int, Int, Int, Text) {
  return 0;
}
ZANTOR_EXPORT Int CSEGetInteger(Int handle, Int value, Int* result) {
  return SetResult(result, IntegerValue(handle, value));
}
ZANTOR_EXPORT Int CSEGetIntegerEZ(Int handle, Int value) {
  return IntegerValue(handle, value);
}
ZANTOR_EXPORT Int CSEGetInteger2(Int handle, Int value, Int index, Int* result) {
  return SetResult(result, MessageIntegerValue(handle, value, index));
}
ZANTOR_EXPORT Int CSEGetInteger2EZ(Int handle, Int value, Int index) {
  return MessageIntegerValue(handle, value, index);
}
ZANTOR_EXPORT Int CSEGetInteger3(Int, Int, Int, Int, Int* result) {
  return SetResult(result, 0);
}
ZANTOR_EXPORT Int CSEGetInteger3EZ(Int, Int, Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSEGetInteger6(Int, Int, std::int64_t* result) {
  if (result != nullptr) {
    *result = 0;
  }
  return 1;
}
ZANTOR_EXPORT std::int64_t CSEGetInteger6EZ(Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSEGetNewHandle(Int kind) {
  return kind == kJobKind || kind == kConfigurationKind ? Handles().Add(kind) : 0;
}
// Kind 0 counts the handles of every kind, so a caller can see that it left none behind.
ZANTOR_EXPORT Int CSEGetNumberOfHandles(Int kind) {
  Int count = 0;
  for (const auto& [handle, object] : Handles().objects) {
    count += kind == 0 || object->kind == kind ? 1 : 0;
  }
  return count;
}
// Texts handed out stay valid until their handle is freed or the option is set again.
ZANTOR_EXPORT Text CSEGetStringW(Int handle, Int value) {
  const std::u16string* stored = FindOption(handle, &HandleObject::strings, value);
  return stored != nullptr ? stored->c_str() : u"";
}
ZANTOR_EXPORT Text CSEGetString2W(Int handle, Int value, Int index) {
  const Message* message = FindMessage(handle, index);
  return message != nullptr && value == kMessageTextValue ? message->text.c_str() : u"";
}
ZANTOR_EXPORT Text CSEGetString3W(Int, Int, Int, Int) {
  return u"";
}
ZANTOR_EXPORT Text CSEGetString4W(Int, Int, Text) {
  return u"";
}
ZANTOR_EXPORT Text CSEGetString5W(Int, Int, Int, Text) {
  return u"";
}
ZANTOR_EXPORT Int CSEGetString6W(Int, Int, char16_t* buffer, Int size) {
  if (buffer != nullptr && size > 0) {
    buffer[0] = u'\0';
  }
  return 0;
}
ZANTOR_EXPORT Int CSEHTMLConfiguration(Int, Int configuration, Int) {
  return Handles().Find(configuration, kConfigurationKind) != nullptr ? 1 : 0;
}
ZANTOR_EXPORT Int CSEOpenConfigurationEditor(Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSEOpenValidatorOptions(Int, Int) {
  return 0;
}
// The library keeps no settings of its own, so there is nothing to read or write.
ZANTOR_EXPORT Int CSEReadFromRegistry(Int, Int) {
  return 0;
}
// Tidy needs no configuration from the caller: the configuration handle is not consulted, and a
// job runs even with none.
ZANTOR_EXPORT Int CSERunJob(Int, Int, Int job, Int) {
  if (Handles().Find(job, kJobKind) == nullptr) {
    return 0;
  }
  const std::u16string* file = FindOption(job, &HandleObject::strings, kFileOption);
  std::vector<Message> messages = CheckFile(file != nullptr ? *file : std::u16string());
  const Int results = Handles().Add(kResultsKind);
  Handles().Find(results, kResultsKind)->messages = std::move(messages);
  return results;
}
ZANTOR_EXPORT Int CSESetFlag(Int handle, Int option, Int value, Int) {
  return StoreOption(handle, &HandleObject::flags, option, value);
}
ZANTOR_EXPORT Int CSESetFlag2(Int, Int, Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSESetInteger(Int handle, Int option, Int value) {
  return StoreOption(handle, &HandleObject::integers, option, value);
}
ZANTOR_EXPORT Int CSESetInteger2(Int, Int, Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSESetInteger3(Int, Int, Int, Int, Int) {
  return 0;
}
ZANTOR_EXPORT Int CSESetInteger6(Int, Int, std::int64_t) {
  return 0;
}
ZANTOR_EXPORT Int CSESetPointer(Int, Int, void*) {
  return 0;
}
ZANTOR_EXPORT Int CSESetStringW(Int handle, Int option, Text text) {
  return StoreOption(handle, &HandleObject::strings, option,
                     std::u16string(text != nullptr ? text : u""));
}
ZANTOR_EXPORT Int CSESetString3W(Int, Int, Int, Int, Text) {
  return 0;
}
ZANTOR_EXPORT Int CSESetString7W(Int, Int, Text, Text) {
  return 0;
}
ZANTOR_EXPORT Int CSESpellCheck(Int, const char*) {
  return 0;
}
ZANTOR_EXPORT Int CSESpellCheck2(Int, Text) {
  return 0;
}
ZANTOR_EXPORT Int CSEWriteToRegistry(Int, Int) {
  return 0;
}

// Every export has the type that the program's binding table gives it.
#define ZANTOR_SAME_TYPE(name)                                                                     \
  static_assert(std::is_same_v<decltype(&::name), decltype(zantor::LCSEHTMLBinding::name)>)
ZANTOR_SAME_TYPE(CSEFreeHandle);
ZANTOR_SAME_TYPE(CSEHandle);
ZANTOR_SAME_TYPE(CSEDisplayHelpW);
ZANTOR_SAME_TYPE(CSEDisplayMessage);
ZANTOR_SAME_TYPE(CSEDisplayHelp);
ZANTOR_SAME_TYPE(CSEGetFlag);
ZANTOR_SAME_TYPE(CSEGetFlag2);
ZANTOR_SAME_TYPE(CSEGetInteger4W);
ZANTOR_SAME_TYPE(CSEGetInteger4EZW);
ZANTOR_SAME_TYPE(CSEGetInteger5W);
ZANTOR_SAME_TYPE(CSEGetInteger5EZW);
ZANTOR_SAME_TYPE(CSEGetInteger);
ZANTOR_SAME_TYPE(CSEGetIntegerEZ);
ZANTOR_SAME_TYPE(CSEGetInteger2);
ZANTOR_SAME_TYPE(CSEGetInteger2EZ);
ZANTOR_SAME_TYPE(CSEGetInteger3);
ZANTOR_SAME_TYPE(CSEGetInteger3EZ);
ZANTOR_SAME_TYPE(CSEGetInteger6);
ZANTOR_SAME_TYPE(CSEGetInteger6EZ);
ZANTOR_SAME_TYPE(CSEGetNewHandle);
ZANTOR_SAME_TYPE(CSEGetNumberOfHandles);
ZANTOR_SAME_TYPE(CSEGetStringW);
ZANTOR_SAME_TYPE(CSEGetString2W);
ZANTOR_SAME_TYPE(CSEGetString3W);
ZANTOR_SAME_TYPE(CSEGetString4W);
ZANTOR_SAME_TYPE(CSEGetString5W);
ZANTOR_SAME_TYPE(CSEGetString6W);
ZANTOR_SAME_TYPE(CSEHTMLConfiguration);
ZANTOR_SAME_TYPE(CSEOpenConfigurationEditor);
ZANTOR_SAME_TYPE(CSEOpenValidatorOptions);
ZANTOR_SAME_TYPE(CSEReadFromRegistry);
ZANTOR_SAME_TYPE(CSERunJob);
ZANTOR_SAME_TYPE(CSESetFlag);
ZANTOR_SAME_TYPE(CSESetFlag2);
ZANTOR_SAME_TYPE(CSESetInteger);
ZANTOR_SAME_TYPE(CSESetInteger2);
ZANTOR_SAME_TYPE(CSESetInteger3);
ZANTOR_SAME_TYPE(CSESetInteger6);
ZANTOR_SAME_TYPE(CSESetPointer);
ZANTOR_SAME_TYPE(CSESetStringW);
ZANTOR_SAME_TYPE(CSESetString3W);
ZANTOR_SAME_TYPE(CSESetString7W);
ZANTOR_SAME_TYPE(CSESpellCheck);
ZANTOR_SAME_TYPE(CSESpellCheck2);
ZANTOR_SAME_TYPE(CSEWriteToRegistry);
