#include "dzObserverAble.h"

namespace dzCommand {

dzObserverAble::~dzObserverAble() = default;

} // namespace dzCommand
