#include "dzHistoryObserverAble.h"

namespace dzCommand {

dzHistoryObserverAble::~dzHistoryObserverAble() = default;

} // namespace dzCommand
