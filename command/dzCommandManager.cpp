#include "dzCommandManager.h"

namespace dzCommand {

dzCommandManager::dzCommandManager() = default;
dzCommandManager::dzCommandManager(const dzCommandManager &other) = default;
dzCommandManager &dzCommandManager::operator=(const dzCommandManager &other) = default;
dzCommandManager::~dzCommandManager() = default;

} // namespace dzCommand
