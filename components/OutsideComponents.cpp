#include "components/OutsideComponents.h"

#include "platform/ComFactory.h"

namespace zantor {

void RegisterOutsideComponents() {}

} // namespace zantor
