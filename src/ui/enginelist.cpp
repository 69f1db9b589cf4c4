#include "ui/enginelist.h"

#include "core/properties.h"
#include "core/systemtools.h"
#include "device/bluestacks_812.h"
#include "device/bluestacks_926.h"
#include "device/nox_2_5.h"
#include "device/nox_3_1.h"
#include "device/tiantian_37.h"
#include "platform/paths.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui_enginelist.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";

// Where each emulator records its installation, and where its virtual machines lie relative to
// the folder that value gives.
const char kNoxKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nox";
const char kNoxValue[] = "UninstallString";
const char kNoxMachines[] = "BignoxVMS\\";
const char kTianTianKey[] = "SOFTWARE\\TianTian\\Setup";
const char kTianTianValue[] = "InstallPath";
const char kTianTianMachines[] = "\\deployed\\";

const char kMachineFileSuffix[] = ".vbox";

// The engine of one Nox machine, of the line that drives the installed version.
Engine *makeNoxEngine(bool line31, const QString &path, const QString &machines, const QString &name)
{
    if (line31)
        return new Nox_3_1(path, machines, name);
    return new Nox_2_5(path, machines, name);
}

// Every TianTian machine is driven as a 3.7 instance here; which line fits the running
// emulator is decided when a box detects it.
Engine *makeTianTianEngine(const QString &path, const QString &machines, const QString &name)
{
    return new TianTian_37(path, machines, name);
}
} // namespace

EngineList::EngineList(QWidget *parent) : QDialog(parent), m_ui(new Ui::EngineList)
{
    m_ui->setupUi(this);
    detectBlueStacks();
    detectNox();
    detectTianTian();
}

EngineList::~EngineList()
{
    qDeleteAll(m_engines);
    delete m_ui;
}

void EngineList::detectEngines()
{
    detectBlueStacks();
    detectNox();
    detectTianTian();
}

void EngineList::addEngine(Engine *engine)
{
    if (containsEngine(engine)) {
        delete engine;
        return;
    }
    m_engines.append(engine);
}

bool EngineList::containsEngine(Engine *engine) const
{
    for (Engine *listed : m_engines) {
        if (listed->isSameEngine(engine))
            return true;
    }
    return false;
}

QStringList EngineList::machineNames(const QString &machinesFolder)
{
    // Sorted by name, as Windows lists a folder, so the rows keep one order on every system.
    const QDir folder(machinesFolder);
    QStringList names;
    for (const QString &name :
         folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (QFileInfo(folder.filePath(name + QLatin1Char('/') + name + QLatin1String(kMachineFileSuffix)))
                .isFile())
            names << name;
    }
    return names;
}

void EngineList::detectBlueStacks()
{
    const QString version = BlueStacks_926::installedVersion();
    if (version.isEmpty())
        return;
    const QString folder = BlueStacks_926::installedDir();
    BlueStacks_926 probe926;
    BlueStacks_812 probe812{QString(), QString()};
    if (probe926.isSupportedVersion(version))
        addEngine(new BlueStacks_926(folder, version));
    else if (probe812.isSupportedVersion(version))
        addEngine(new BlueStacks_812(folder, version));
}

void EngineList::detectNox()
{
    const QString uninstaller = readRegistryValue(kMachineRoot, kNoxKey, QLatin1String(kNoxValue));
    if (uninstaller.isEmpty())
        return;
    const QString path = dirOfPath(uninstaller);
    const QString machines = Paths::joinWindowsPath(path, QLatin1String(kNoxMachines));
    if (!QFileInfo(machines).isDir())
        return;
    const QStringList names = machineNames(machines);
    if (names.isEmpty())
        return;
    Nox_3_1 probe{QString(), QString(), QString()};
    const bool line31 = probe.isSupportedVersion(Nox_3_1::readConfIni());
    for (const QString &name : names)
        addEngine(makeNoxEngine(line31, path, machines, name));
}

void EngineList::detectTianTian()
{
    const QString path = readRegistryValue(kMachineRoot, kTianTianKey, QLatin1String(kTianTianValue));
    if (path.isEmpty())
        return;
    const QString machines = Paths::joinWindowsPath(path, QLatin1String(kTianTianMachines));
    if (!QFileInfo(machines).isDir())
        return;
    for (const QString &name : machineNames(machines))
        addEngine(makeTianTianEngine(path, machines, name));
}

bool EngineList::isLinkedByOtherBox(int boxIndex, Engine *engine) const
{
    // Boxes that detect their emulator at each start hold no instance for this test.
    Workstation *workstation = Workstation::instance();
    for (int i = 0; i < workstation->boxCount(); ++i) {
        if (i == boxIndex)
            continue;
        GameBox *box = workstation->boxAt(i);
        if (!box->content()->properties()->boolValue(QStringLiteral("AutoDetectEmulator")) &&
            engine->isSameEngine(box->engine().get()))
            return true;
    }
    return false;
}

void EngineList::refresh(int boxIndex)
{
    m_rowEngines.clear();
    m_ui->listWidget->clear();
    m_ui->listWidget->addItem(tr("auto_detect"));
    for (Engine *engine : qAsConst(m_engines)) {
        if (isLinkedByOtherBox(boxIndex, engine))
            continue;
        m_rowEngines.insert(m_ui->listWidget->count(), engine);
        m_ui->listWidget->addItem(engine->emulatorName());
    }
    m_confirmed = false;
}

Engine *EngineList::selectedEngine() const
{
    return m_rowEngines.value(m_ui->listWidget->currentRow(), nullptr);
}

void EngineList::on_pushButton_clicked()
{
    m_confirmed = true;
    hide();
}
