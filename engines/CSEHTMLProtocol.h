#pragma once

#include <cstdint>

// The numbers of the CSE HTML Validator engine library's interface that the CSEHTML engine calls
// with: the kinds of handle it asks for, the option that names the file of a job, the values that
// a job's results give, and the types of their messages. The engine, the HTML checker library
// (components/htmlcheck) and the tests' stand-in of the library all speak them.
namespace zantor::csehtml {

// CSEGetNewHandle's kinds.
inline constexpr std::int32_t kConfigurationKind = 9;
inline constexpr std::int32_t kJobKind = 2;

// The job's string option (CSESetStringW) that names the file to check.
inline constexpr std::int32_t kFileOption = 8000;

// Values of a results handle: the message count (CSEGetIntegerEZ), and per 1-based message index
// its text (CSEGetString2W), type, line and column (CSEGetInteger2EZ).
inline constexpr std::int32_t kMessageCountValue = 6003;
inline constexpr std::int32_t kMessageTextValue = 12001;
inline constexpr std::int32_t kMessageTypeValue = 15000;
inline constexpr std::int32_t kMessageLineValue = 15001;
inline constexpr std::int32_t kMessageColumnValue = 15002;

// A message's type.
inline constexpr std::int32_t kErrorMessage = 1;
inline constexpr std::int32_t kWarningMessage = 2;
inline constexpr std::int32_t kOtherMessage = 4;

} // namespace zantor::csehtml
