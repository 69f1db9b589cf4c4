#include "soak/soakworld.h"

#include "core/configuration.h"
#include "core/systemtools.h"
#include "device/bluestacks_926.h"
#include "platform/paths.h"
#include "world/simulatedworld.h"

#include <QJsonArray>
#include <QSettings>

namespace {
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";
const char kSinaClient[] = "com.hcg.cok.cn1";
const char kEwanClient[] = "com.hcg.cok.ewan";
const int kEwanClientType = 5; // in the game-client list
// Every client of the built-in game-client list has a key-mapping file, as on a BlueStacks set up
// for the game: its settings check then has nothing to repair.
const char *const kMappedClients[] = {"com.hcg.cok.cn1", "com.hcg.cok", "com.hcg.cok.cn2",
                                      "com.hcg.cok.ewan"};

QJsonObject game(int box, const SoakWorld::Instance &instance, int accountsPerBox)
{
    QJsonArray accounts;
    for (int a = 0; a < accountsPerBox; ++a)
        accounts.append(QJsonObject{{"name", SoakWorld::accountName(box, a)},
                                    {"password", SoakWorld::accountPassword(box, a)},
                                    {"client", instance.onEwan(a) ? kEwanClient : kSinaClient}});
    // The ewan client keeps no login: its form asks at every start, with the last name in it.
    if (instance.onEwan(0))
        return QJsonObject{{"accounts", accounts}};
    return QJsonObject{{"accounts", accounts}, {"loggedIn", SoakWorld::accountName(box, 0)}};
}
} // namespace

QList<SoakWorld::Instance> SoakWorld::instances(int count, int ewanEvery, int mixedEvery)
{
    QList<Instance> list;
    int nox = 0;
    int tianTian = 0;
    for (int box = 0; box < count; ++box) {
        Instance instance;
        if (box == 0) {
            instance.type = QStringLiteral("BlueStacks");
            instance.id = QStringLiteral("Android");
        } else if (box % 2 == 1) {
            instance.type = QStringLiteral("Nox");
            instance.id = nox == 0 ? QStringLiteral("nox") : QStringLiteral("Nox_%1").arg(nox);
            ++nox;
        } else {
            instance.type = QStringLiteral("TianTian");
            instance.id =
                tianTian == 0 ? QStringLiteral("TianTian") : QStringLiteral("TianTian_%1").arg(tianTian);
            ++tianTian;
        }
        instance.bootSeconds = 20 + (box % 3) * 5;
        instance.ewan = ewanEvery > 0 && (box + 1) % ewanEvery == 0;
        instance.mixed = !instance.ewan && mixedEvery > 0 && (box + mixedEvery - 1) % mixedEvery == 0;
        list << instance;
    }
    return list;
}

QString SoakWorld::accountName(int box, int account)
{
    return QStringLiteral("soak%1x%2").arg(box).arg(account);
}

QString SoakWorld::accountPassword(int box, int account)
{
    return QStringLiteral("pw%1x%2").arg(box).arg(account);
}

QJsonObject SoakWorld::world(const QList<Instance> &instances, int accountsPerBox,
                             const QList<WorldFault> &faults)
{
    QMap<QString, QJsonArray> byType;
    for (int box = 0; box < instances.size(); ++box) {
        const Instance &instance = instances.at(box);
        byType[instance.type].append(QJsonObject{{"id", instance.id},
                                                 {"bootSeconds", instance.bootSeconds},
                                                 {"game", game(box, instance, accountsPerBox)}});
    }
    QJsonArray emulators;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        QJsonObject emulator{{"type", it.key()}, {"instances", it.value()}};
        if (it.key() == QLatin1String("BlueStacks")) {
            QJsonArray mappings;
            for (const char *client : kMappedClients)
                mappings.append(QLatin1String(client));
            emulator.insert(QStringLiteral("keyMappings"), mappings);
        }
        emulators.append(emulator);
    }
    QJsonArray list;
    for (const WorldFault &fault : faults)
        list.append(fault.toJson());
    return QJsonObject{{"emulators", emulators}, {"faults", QJsonObject{{"list", list}}}};
}

void SoakWorld::writeBoxSettings(const QList<Instance> &instances, int accountsPerBox)
{
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("GLOBAL/_gameBoxCount"), instances.size());
    // Where the emulators record their installations, and their machine folders below them.
    const QString noxPath = dirOfPath(readRegistryValue(
        kMachineRoot, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nox"),
        QStringLiteral("UninstallString")));
    const QString tianTianPath = readRegistryValue(kMachineRoot, QStringLiteral("SOFTWARE\\TianTian\\Setup"),
                                                   QStringLiteral("InstallPath"));
    for (int box = 0; box < instances.size(); ++box) {
        const Instance &instance = instances.at(box);
        ini.beginGroup(QStringLiteral("GAME_%1").arg(box));
        if (instance.type == QLatin1String("BlueStacks")) {
            ini.setValue(QStringLiteral("EmulatorType"), QStringLiteral("BlueStacks_926"));
            ini.setValue(QStringLiteral("EmulatorPath"), BlueStacks_926::installedDir());
            ini.setValue(QStringLiteral("EmulatorVersion"), BlueStacks_926::installedVersion());
        } else if (instance.type == QLatin1String("Nox")) {
            ini.setValue(QStringLiteral("EmulatorType"), QStringLiteral("Nox_3_1"));
            ini.setValue(QStringLiteral("EmulatorPath"), noxPath);
            ini.setValue(QStringLiteral("EmulatorVBoxDirectory"),
                         Paths::joinWindowsPath(noxPath, QStringLiteral("BignoxVMS\\")));
            ini.setValue(QStringLiteral("EmulatorVBoxID"), instance.id);
        } else {
            ini.setValue(QStringLiteral("EmulatorType"), QStringLiteral("TianTian_37"));
            ini.setValue(QStringLiteral("EmulatorPath"), tianTianPath);
            ini.setValue(QStringLiteral("EmulatorVBoxDirectory"),
                         Paths::joinWindowsPath(tianTianPath, QStringLiteral("\\deployed\\")));
            ini.setValue(QStringLiteral("EmulatorVBoxID"), instance.id);
        }
        ini.setValue(QStringLiteral("AutoDetectEmulator"), false);
        QStringList accounts;
        for (int a = 0; a < accountsPerBox; ++a)
            accounts << accountName(box, a) + QLatin1Char('|') + accountPassword(box, a);
        ini.setValue(QStringLiteral("GameAccts"), accounts.join(QStringLiteral("||")));
        ini.setValue(QStringLiteral("TotalVliadAcctNum"), accountsPerBox);
        // Every cycle looks at the account's name in the game, as careful users have it.
        ini.setValue(QStringLiteral("CheckSinaGameProgess"), true);
        ini.endGroup();
        for (int a = 0; a < accountsPerBox; ++a)
            if (instance.onEwan(a))
                ini.setValue(QStringLiteral("ACCT_%1_%2/GameClientType").arg(box).arg(a), kEwanClientType);
    }
    ini.sync();
}
