#include "support/localports.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Below this the well-known ports and the emulators' adb ports (5037, 5555-5585) lie.
constexpr int kLowestPort = 10000;

// The first port the system hands out on its own: to listen(0) and to every outgoing
// connection's local end.
int firstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly))
        return 32768;
    bool ok = false;
    const int first = QString::fromLatin1(range.readAll()).simplified().section(' ', 0, 0).toInt(&ok);
    return ok ? first : 32768;
}
} // namespace

quint16 LocalPorts::freePort()
{
    // A port from the system's own range can be taken by any process's next outgoing connection
    // between this choice and the server's start (the adb servers of parallel tests connect to
    // the emulator ports every second), and adb then fails with "didn't ACK". Ports below that
    // range are only ever taken on request; a random one keeps parallel tests apart.
    const int first = firstEphemeralPort();
    if (first - kLowestPort >= 1000) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto port = quint16(kLowestPort + QRandomGenerator::global()->bounded(first - kLowestPort));
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, port))
                return port;
        }
    }
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool LocalPorts::listens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(500);
}
