#pragma once

#include <string>
#include <string_view>

// Documents from sources the user does not trust. An external entity that names a local file puts
// the file's text into the document, and from there into the log (a datatype error quotes the
// value), as XML allows and every engine does. With untrusted input set, every parser of documents
// in the program refuses external entities and external DTD subsets; XML Schemas are still read.
namespace zantor {

void SetUntrustedInput(bool untrusted);
bool IsUntrustedInput();

// The error of an external entity or DTD that untrusted input refuses.
std::u16string UntrustedInputRefusal(std::u16string_view system_id);

} // namespace zantor
