#include "dzCommandAble.h"

namespace dzCommand {

dzCommandAble::dzCommandAble()
    : m_publisher(nullptr)
{ }

dzCommandAble::dzCommandAble(const dzCommandAble &other) = default;
dzCommandAble &dzCommandAble::operator=(const dzCommandAble &other) = default;
dzCommandAble::~dzCommandAble() = default;

void dzCommandAble::setPublisher(dzPublisher *publisher)
{
    m_publisher = publisher;
}

bool dzCommandAble::hasPublisher() const
{
    return m_publisher != nullptr;
}

dzPublisher *dzCommandAble::publisher() const
{
    return m_publisher;
}

} // namespace dzCommand
