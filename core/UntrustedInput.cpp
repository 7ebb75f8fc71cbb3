/*
 * Keeps the untrusted-input switch in one process-wide flag. It also builds the refusal message,
 * which quotes the system identifier that was refused.
 */
#include "core/UntrustedInput.h"

namespace zantor {

namespace {
bool untrusted_input = false;
} // namespace

void SetUntrustedInput(bool untrusted) {
  untrusted_input = untrusted;
}

bool IsUntrustedInput() {
  return untrusted_input;
}

std::u16string UntrustedInputRefusal(std::u16string_view system_id) {
  return u"The external entity or DTD \"" + std::u16string(system_id) +
         u"\" was not read: external entities and DTDs are refused for untrusted input.";
}

} // namespace zantor
