#include "core/properties.h"
#include "device/bluestacks_812.h"
#include "device/bluestacks_926.h"
#include "device/nox_2_5.h"
#include "device/nox_3_1.h"
#include "device/tiantian_37.h"
#include "device/worldfixture.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/enginelist.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace {
// One row of what the list found: the engine's class, instance and name.
struct Found
{
    QString type;
    QString vboxId;
    QString name;

    bool operator==(const Found &other) const
    {
        return type == other.type && vboxId == other.vboxId && name == other.name;
    }
};

void PrintTo(const Found &found, std::ostream *out)
{
    *out << found.type.toStdString() << "/" << found.vboxId.toStdString() << "/" << found.name.toStdString();
}

QList<Found> found(const EngineList &list)
{
    QList<Found> rows;
    for (Engine *engine : list.engines())
        rows << Found{QString::fromLatin1(engine->metaObject()->className()), engine->vboxId(),
                      engine->name()};
    return rows;
}

QStringList rowTexts(EngineList &list)
{
    QStringList texts;
    auto *widget = list.findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int row = 0; widget && row < widget->count(); ++row)
        texts << widget->item(row)->text();
    return texts;
}

class EngineListWorld : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The manager's flusher takes part in the clock's lockstep; time passes only when the test
        // sleeps.
        clock.setLockstep(true);
        clock.threadStarted();
    }
    void TearDown() override
    {
        delete Workstation::instance();
        WorldFixture::TearDown();
    }

    // One BlueStacks, two Nox instances and two TianTian instances.
    void loadMixedWorld(const QString &blueStacks = QStringLiteral("0.9.30.4239"),
                        const QString &nox = QStringLiteral("3.1.0.0"))
    {
        loadWorld(world(
            {emulator(QStringLiteral("BlueStacks"), blueStacks),
             emulator(QStringLiteral("Nox"), nox,
                      QJsonArray{QJsonObject{{"id", "nox"}}, QJsonObject{{"id", "Nox_1"}}}),
             emulator(QStringLiteral("TianTian"), QStringLiteral("3.7.1.1037"),
                      QJsonArray{QJsonObject{{"id", "TianTian"}}, QJsonObject{{"id", "TianTian_1"}}})}));
    }
};
} // namespace

TEST_F(EngineListWorld, FindsEveryInstalledInstanceOnce)
{
    loadMixedWorld();
    EngineList list;
    const QList<Found> expected{
        {"BlueStacks_926", "", "BlueStacks 0.9.30.4239"},
        {"Nox_3_1", "nox", Nox_3_1(SimulatedWorld::instance().installDir("Nox"), QString(), "nox").name()},
        {"Nox_3_1", "Nox_1",
         Nox_3_1(SimulatedWorld::instance().installDir("Nox"), QString(), "Nox_1").name()},
        {"TianTian_37", "TianTian", TianTian_37(QString(), QString(), "TianTian").name()},
        {"TianTian_37", "TianTian_1", TianTian_37(QString(), QString(), "TianTian_1").name()},
    };
    EXPECT_EQ(found(list), expected);
    EXPECT_EQ(list.engines().at(0)->emulatorPath(), SimulatedWorld::instance().installDir("BlueStacks"));
    EXPECT_EQ(list.engines().at(1)->emulatorPath(), SimulatedWorld::instance().installDir("Nox"));

    // The machine files are found where the list says the machines are.
    QStringList serials;
    for (Engine *engine : list.engines())
        serials << engine->serial();
    EXPECT_EQ(serials, (QStringList{"127.0.0.1:5555", "127.0.0.1:62001", "127.0.0.1:62025", "127.0.0.1:6555",
                                    "127.0.0.1:6557"}));

    const QList<Engine *> first = list.engines();
    list.detectEngines();
    list.detectEngines();
    EXPECT_EQ(list.engines(), first); // the same engines, none twice
}

TEST_F(EngineListWorld, TheInstalledVersionChoosesTheLine)
{
    const struct
    {
        const char *blueStacks;
        const char *nox;
        QStringList types;
    } cases[] = {
        {"0.9.3.4", "3.1.0.0", {"BlueStacks_926", "Nox_3_1", "Nox_3_1"}},
        {"0.8.10.0", "2.5.0.0", {"BlueStacks_812", "Nox_2_5", "Nox_2_5"}},
        {"0.9.1.0", "3.0.9.9", {"Nox_2_5", "Nox_2_5"}},
        // A version that no Nox line drives still becomes the older line.
        {"0.9.2.9999", "1.0.0.0", {"Nox_2_5", "Nox_2_5"}},
    };
    for (const auto &c : cases) {
        loadMixedWorld(QLatin1String(c.blueStacks), QLatin1String(c.nox));
        EngineList list;
        QStringList types;
        for (const Found &row : found(list))
            if (!row.type.startsWith(QLatin1String("TianTian")))
                types << row.type;
        EXPECT_EQ(types, c.types) << c.blueStacks << " " << c.nox;
    }
}

TEST_F(EngineListWorld, OnlyMachineFoldersWithTheirMachineFileCount)
{
    loadMixedWorld();
    const QString noxMachines = SimulatedWorld::instance().installDir("Nox") + QStringLiteral("BignoxVMS/");
    ASSERT_TRUE(QFile::exists(noxMachines + QStringLiteral("Nox_1/Nox_1.vbox")));
    QDir().mkpath(noxMachines + QStringLiteral("Nox_7")); // a machine folder without its file
    QFile::remove(noxMachines + QStringLiteral("Nox_1/Nox_1.vbox"));
    EXPECT_EQ(EngineList::machineNames(noxMachines), QStringList{"nox"});

    EngineList list;
    QStringList ids;
    for (Engine *engine : list.engines())
        ids << engine->vboxId();
    EXPECT_EQ(ids, (QStringList{"", "nox", "TianTian", "TianTian_1"}));
}

TEST_F(EngineListWorld, NothingInstalledListsNothing)
{
    loadWorld(world({}));
    EngineList list;
    EXPECT_TRUE(list.engines().isEmpty());
    list.refresh(0);
    EXPECT_EQ(rowTexts(list).size(), 1); // the automatic row only
    EXPECT_EQ(list.selectedEngine(), nullptr);
}

TEST_F(EngineListWorld, RefreshHidesWhatAnotherBoxHasFixed)
{
    loadMixedWorld();
    EngineList list;
    Workstation *workstation = Workstation::instance();
    workstation->setGameBoxCount(3);
    // Box 1 is fixed on the BlueStacks instance, box 2 detects its emulator at each start.
    workstation->boxAt(1)->setEngine(
        new BlueStacks_926(BlueStacks_926::installedDir(), BlueStacks_926::installedVersion()));
    workstation->boxAt(1)->content()->properties()->setValue(QStringLiteral("AutoDetectEmulator"), false,
                                                             false);
    workstation->boxAt(2)->setEngine(
        new Nox_3_1(SimulatedWorld::instance().installDir("Nox"), QString(), "nox"));

    QStringList names;
    for (Engine *engine : list.engines())
        names << engine->emulatorName();
    const QString automatic = EngineList::tr("auto_detect");

    list.refresh(0);
    EXPECT_EQ(rowTexts(list), QStringList{automatic} + names.mid(1));
    list.refresh(1); // a box does not hide its own instance
    EXPECT_EQ(rowTexts(list), QStringList{automatic} + names);
    list.refresh(2);
    EXPECT_EQ(rowTexts(list), QStringList{automatic} + names.mid(1));

    workstation->boxAt(1)->content()->properties()->setValue(QStringLiteral("AutoDetectEmulator"), true,
                                                             false);
    list.refresh(0);
    EXPECT_EQ(rowTexts(list), QStringList{automatic} + names);

    auto *widget = list.findChild<QListWidget *>(QStringLiteral("listWidget"));
    widget->setCurrentRow(0);
    EXPECT_EQ(list.selectedEngine(), nullptr);
    widget->setCurrentRow(2);
    EXPECT_EQ(list.selectedEngine(), list.engines().at(1));
}

TEST_F(EngineListWorld, TheDialogIsBuiltAndConfirmedByItsButton)
{
    loadMixedWorld();
    EngineList list;
    EXPECT_EQ(list.objectName(), QStringLiteral("EngineList"));
    EXPECT_EQ(list.size(), QSize(187, 246));
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8("模拟器"));
    EXPECT_EQ(list.styleSheet(), QString::fromUtf8("font: 12px \"微软雅黑\";"));
    auto *widget = list.findChild<QListWidget *>(QStringLiteral("listWidget"));
    auto *button = list.findChild<QPushButton *>(QStringLiteral("pushButton"));
    ASSERT_TRUE(widget && button);
    EXPECT_EQ(widget->geometry(), QRect(3, 3, 181, 201));
    EXPECT_EQ(button->geometry(), QRect(130, 210, 51, 23));
    EXPECT_EQ(button->text(), QString::fromUtf8("确定"));

    list.refresh(0);
    list.show();
    EXPECT_FALSE(list.isConfirmed());
    button->click();
    EXPECT_TRUE(list.isConfirmed());
    EXPECT_FALSE(list.isVisible());
    list.refresh(0);
    EXPECT_FALSE(list.isConfirmed());
}
