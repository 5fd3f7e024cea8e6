/*
 * Holds the latest stick reading and swaps it for default sticks on release.
 */
#include "stick/ArmGuard.h"

namespace pelmora {

void ArmGuard::feed(const Sticks &sticks)
{
    m_hasDevice = true;
    m_output = sticks;
}

void ArmGuard::releaseInput()
{
    m_hasDevice = false;
    m_output = {};
}

} // namespace pelmora
