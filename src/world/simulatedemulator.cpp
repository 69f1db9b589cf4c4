#include "world/simulatedemulator.h"

#include "world/simulatedbluestacks.h"
#include "world/simulatednox.h"
#include "world/simulatedtiantian.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <cmath>

namespace {
constexpr int kMaxPort = 65535;

// A JSON number that is a whole number within [low, high]; checked before any conversion, since
// converting a double outside the int range is undefined.
bool wholeNumberIn(const QJsonValue &value, double low, double high, int *number)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(d >= low && d <= high) || d != std::floor(d))
        return false;
    *number = int(d);
    return true;
}

bool readSize(const QJsonObject &object, const char *name, QSize *size, QString *error)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        return true;
    const QJsonArray pair = value.toArray();
    int width = 0;
    int height = 0;
    const int most = SimulatedEmulator::kMaxWindowSide;
    if (!value.isArray() || pair.size() != 2 || !wholeNumberIn(pair.at(0), 1, most, &width) ||
        !wholeNumberIn(pair.at(1), 1, most, &height)) {
        *error = QStringLiteral("\"%1\" must be two whole numbers from 1 to %2")
                     .arg(QLatin1String(name))
                     .arg(most);
        return false;
    }
    *size = QSize(width, height);
    return true;
}

bool readBool(const QJsonObject &object, const char *name, bool *flag, QString *error)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        return true;
    if (!value.isBool()) {
        *error = QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(name));
        return false;
    }
    *flag = value.toBool();
    return true;
}

bool readStrings(const QJsonObject &object, const char *name, QStringList *list, QString *error)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        return true;
    bool ok = value.isArray();
    QStringList strings;
    for (const QJsonValue &item : value.toArray()) {
        ok = ok && item.isString() && !item.toString().isEmpty();
        strings << item.toString();
    }
    if (!ok) {
        *error = QStringLiteral("\"%1\" must be a list of names").arg(QLatin1String(name));
        return false;
    }
    *list = strings;
    return true;
}
} // namespace

std::unique_ptr<SimulatedEmulator> SimulatedEmulator::create(const QString &type)
{
    if (type == QLatin1String("BlueStacks"))
        return std::make_unique<SimulatedBlueStacks>();
    if (type == QLatin1String("Nox"))
        return std::make_unique<SimulatedNox>();
    if (type == QLatin1String("TianTian"))
        return std::make_unique<SimulatedTianTian>();
    return nullptr;
}

QStringList SimulatedEmulator::types()
{
    return {QStringLiteral("BlueStacks"), QStringLiteral("Nox"), QStringLiteral("TianTian")};
}

bool SimulatedEmulator::parse(const QJsonObject &object, const QString &simulatedRoot, QString *error)
{
    m_root = simulatedRoot;
    m_installDir = simulatedRoot + installFolder();
    m_version = defaultVersion();
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isUndefined()) {
        if (!version.isString() || version.toString().isEmpty()) {
            *error = QStringLiteral("%1: \"version\" must be a version text").arg(type());
            return false;
        }
        m_version = version.toString();
    }

    QJsonArray instances;
    const QJsonValue list = object.value(QLatin1String("instances"));
    if (list.isUndefined()) {
        instances.append(QJsonObject{{QStringLiteral("id"), defaultInstanceId()}});
    } else if (list.isArray()) {
        instances = list.toArray();
    } else {
        *error = QStringLiteral("%1: \"instances\" must be a list").arg(type());
        return false;
    }
    if (instances.size() > maxInstances()) {
        *error = QStringLiteral("%1 has at most %2 instance(s)").arg(type()).arg(maxInstances());
        return false;
    }

    QSet<QString> ids;
    for (const QJsonValue &value : instances) {
        if (!value.isObject()) {
            *error = QStringLiteral("%1: an instance must be an object").arg(type());
            return false;
        }
        const QJsonObject fields = value.toObject();
        Instance instance;
        instance.id = fields.value(QLatin1String("id")).toString(defaultInstanceId());
        instance.number = instanceNumber(instance.id);
        if (instance.number < 0 || ids.contains(instance.id)) {
            *error = QStringLiteral("%1: bad or repeated instance id \"%2\"").arg(type(), instance.id);
            return false;
        }
        ids.insert(instance.id);
        instance.clientSize = defaultClientSize();

        const QJsonValue boot = fields.value(QLatin1String("bootSeconds"));
        if (!boot.isUndefined()) {
            const double seconds = boot.toDouble(-1);
            if (!boot.isDouble() || !(seconds >= 0 && seconds <= kMaxBootSeconds)) {
                *error = QStringLiteral("%1 %2: \"bootSeconds\" must be a number of seconds from 0 to %3")
                             .arg(type(), instance.id)
                             .arg(kMaxBootSeconds);
                return false;
            }
            instance.bootMs = qRound64(seconds * 1000);
        }
        const QJsonValue port = fields.value(QLatin1String("adbPort"));
        if (!port.isUndefined()) {
            if (!wholeNumberIn(port, 1, kMaxPort, &instance.adbPort)) {
                *error = QStringLiteral("%1 %2: \"adbPort\" must be a port number").arg(type(), instance.id);
                return false;
            }
        } else {
            // The port the line derives from the clone number must be one, or two instances
            // could meet on a wrapped one.
            const qint64 derived = defaultAdbPort(instance.number);
            if (derived < 1 || derived > kMaxPort) {
                *error = QStringLiteral("%1 %2: clone %3 has no adb port (%4); give \"adbPort\"")
                             .arg(type(), instance.id)
                             .arg(instance.number)
                             .arg(derived);
                return false;
            }
            instance.adbPort = int(derived);
        }
        QString fieldError;
        if (!readBool(fields, "boots", &instance.boots, &fieldError) ||
            !readBool(fields, "running", &instance.running, &fieldError) ||
            !readBool(fields, "gameInstalled", &instance.gameInstalled, &fieldError) ||
            !readBool(fields, "forwardingEntry", &instance.forwardingEntry, &fieldError) ||
            !readSize(fields, "clientSize", &instance.clientSize, &fieldError) ||
            !readSize(fields, "renderSize", &instance.renderSize, &fieldError) ||
            !readStrings(fields, "packages", &instance.packages, &fieldError)) {
            *error = QStringLiteral("%1 %2: %3").arg(type(), instance.id, fieldError);
            return false;
        }
        const QJsonValue adbState = fields.value(QLatin1String("adbState"));
        if (!adbState.isUndefined()) {
            static const QStringList states = {QStringLiteral("device"), QStringLiteral("offline"),
                                               QStringLiteral("unauthorized")};
            if (!states.contains(adbState.toString())) {
                *error =
                    QStringLiteral("%1 %2: \"adbState\" must be \"device\", \"offline\" or \"unauthorized\"")
                        .arg(type(), instance.id);
                return false;
            }
            instance.adbState = adbState.toString();
        }
        instance.explicitPackages = fields.contains(QLatin1String("packages"));
        instance.game = fields.value(QLatin1String("game"));
        m_instances << instance;
    }
    return parseLine(object, error);
}

bool SimulatedEmulator::parseLine(const QJsonObject &object, QString *error)
{
    Q_UNUSED(object)
    Q_UNUSED(error)
    return true;
}

const SimulatedEmulator::Instance *SimulatedEmulator::instance(const QString &id) const
{
    for (const Instance &instance : m_instances)
        if (instance.id == id)
            return &instance;
    return nullptr;
}

SimulatedEmulator::Instance *SimulatedEmulator::instance(const QString &id)
{
    for (Instance &instance : m_instances)
        if (instance.id == id)
            return &instance;
    return nullptr;
}

int SimulatedEmulator::cloneNumber(const QString &id, const QString &defaultId, const QString &prefix)
{
    if (id == defaultId)
        return 0;
    if (!id.startsWith(prefix) || id.size() == prefix.size())
        return -1;
    bool ok = false;
    const int number = id.mid(prefix.size()).toInt(&ok);
    const bool digitsOnly = id.mid(prefix.size()).count(QRegularExpression(QStringLiteral("\\D"))) == 0;
    return ok && digitsOnly && number >= 0 ? number : -1;
}

QString SimulatedEmulator::adbSerial(const Instance &instance) const
{
    return QStringLiteral("127.0.0.1:%1").arg(instance.adbPort);
}

bool SimulatedEmulator::writeFile(const QString &path, const QByteArray &contents) const
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(contents) == contents.size();
}

bool SimulatedEmulator::writeTool(const QString &path) const
{
    // Only the name and the presence of a tool matter; its start is answered by the world.
    const QByteArray stub =
        "MZ simulated " + QFileInfo(path).fileName().toUtf8() + " of " + type().toUtf8() + "\n";
    if (!writeFile(path, stub))
        return false;
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

bool SimulatedEmulator::writeMachineFiles(const QString &folder, const QString &adbRuleName) const
{
    bool ok = true;
    for (const Instance &instance : m_instances)
        ok = writeFile(folder + instance.id + QLatin1Char('/') + instance.id + QStringLiteral(".vbox"),
                       machineFile(instance, adbRuleName)) &&
             ok;
    return ok;
}

QByteArray SimulatedEmulator::machineFile(const Instance &instance, const QString &adbRuleName) const
{
    const QString uuid = QUuid::createUuidV5(QUuid(), type() + instance.id).toString();
    // One rule per line, as VirtualBox writes them; a second rule comes first so that only the
    // named rule gives the adb port.
    QString rules =
        QStringLiteral("            <Forwarding name=\"ConsolePort\" proto=\"1\" hostip=\"127.0.0.1\" "
                       "hostport=\"%1\" guestport=\"5554\"/>\n")
            .arg(instance.adbPort - 1);
    if (instance.forwardingEntry)
        rules += QStringLiteral("            <Forwarding name=\"%1\" proto=\"1\" hostip=\"127.0.0.1\" "
                                "hostport=\"%2\" guestport=\"5555\"/>\n")
                     .arg(adbRuleName)
                     .arg(instance.adbPort);
    const QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\n"
                       "<VirtualBox xmlns=\"http://www.virtualbox.org/\" version=\"1.12-windows\">\n"
                       "  <Machine uuid=\"%1\" name=\"%2\" OSType=\"Linux26\" snapshotFolder=\"Snapshots\">\n"
                       "    <Hardware version=\"2\">\n"
                       "      <CPU count=\"2\"/>\n"
                       "      <Memory RAMSize=\"1024\"/>\n"
                       "      <Network>\n"
                       "        <Adapter slot=\"0\" enabled=\"true\" cable=\"true\" type=\"82540EM\">\n"
                       "          <NAT>\n"
                       "%3"
                       "          </NAT>\n"
                       "        </Adapter>\n"
                       "      </Network>\n"
                       "    </Hardware>\n"
                       "  </Machine>\n"
                       "</VirtualBox>\n")
            .arg(uuid, instance.id, rules);
    return text.toUtf8();
}
