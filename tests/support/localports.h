#pragma once

#include <QtGlobal>

// Ports on 127.0.0.1 for tests that start servers of their own (an adb server, a program).
namespace LocalPorts {
// A port nothing listens on now, from outside the range the system hands out on its own.
quint16 freePort();
// Whether something accepts connections on the port now.
bool listens(quint16 port);
} // namespace LocalPorts
