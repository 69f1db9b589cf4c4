#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "support/tempdataroot.h"
#include "ui/boxmaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
const QStringList kClearedKeys = {"AutoLocatedFacilityOrd", "FacilityOrdsCamp",     "FacilityOrdsMarket",
                                  "FacilityOrdTankFactory", "HasPresetQuickRank2",  "PrevWishDate",
                                  "PrevAutoSignDate",       "CheckedFoodFieldAlert"};
const QStringList kKeptKeys = {"FacilityOrdsCastle", "FacilityOrdsWall", "FacilityOrdsWarehouse"};

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write("x");
}

// A box whose four first slots all carry learned positions, daily marks, a name picture and
// run-time state; "TotalVliadAcctNum" is 2.
class BoxMaintenanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings(Configuration::instance().iniPath(), QSettings::IniFormat)
            .setValue("GAME_0/TotalVliadAcctNum", 2);
        m_box.loadSettings();
        m_box.buildGameAccts();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int i = 0; i < 4; ++i) {
            GameAcct *acct = m_box.gameAccts().at(i);
            for (const QString &key : kClearedKeys + kKeptKeys)
                m_box.setAcctValue(i, key, key == "HasPresetQuickRank2" ? QVariant(1) : QVariant("learned"));
            ASSERT_TRUE(acct->saveNameImage(picture));
            acct->setRuntimeValue("Marker", 7);
        }
        touch(nameFolder() + "1_0.bmp"); // another box's picture
    }
    QString nameFolder() const { return m_root.programDir() + "/Corvid/name/"; }
    GameAcct *acct(int i) const { return m_box.gameAccts().at(i); }
    bool isCleared(int i) const
    {
        const GameAcct *a = acct(i);
        return a->settingString("FacilityOrdsCamp").isEmpty() && a->settingString("PrevWishDate").isEmpty() &&
               !a->settingBool("AutoLocatedFacilityOrd") && a->settingInt("HasPresetQuickRank2") == 0 &&
               !a->settingBool("CheckedFoodFieldAlert") && a->settingString("FacilityOrdsMarket").isEmpty();
    }

    TempDataRoot m_root;
    Properties m_box{0};
};
} // namespace

TEST_F(BoxMaintenanceTest, ClearingAllResetsTheAccountsInUseAndEveryPicture)
{
    clearLocatedFacilities(m_box, -1);
    clearAccountState(m_box, -1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isCleared(i), i < 2);
        for (const QString &key : kKeptKeys)
            EXPECT_EQ(acct(i)->settingString(key), "learned");
        EXPECT_TRUE(acct(i)->nameImage().isNull());
        EXPECT_FALSE(acct(i)->runtimeValue("Marker").isValid());
    }
    EXPECT_FALSE(QFileInfo::exists(nameFolder())); // every box's pictures

    m_box.onWriteItemsTimer();
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("ACCT_0_1/FacilityOrdsCamp").toString(), "");
    EXPECT_EQ(ini.value("ACCT_0_2/FacilityOrdsCamp").toString(), "learned");
}

TEST_F(BoxMaintenanceTest, ClearingOneAccountLeavesTheOthers)
{
    clearLocatedFacilities(m_box, 3);
    clearAccountState(m_box, 3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isCleared(i), i == 3);
        EXPECT_EQ(acct(i)->nameImage().isNull(), i == 3);
        EXPECT_EQ(acct(i)->runtimeValue("Marker").isValid(), i != 3);
        EXPECT_EQ(QFileInfo::exists(nameFolder() + QString("0_%1.bmp").arg(i)), i != 3);
    }
    EXPECT_TRUE(QFileInfo::exists(nameFolder() + "1_0.bmp"));

    // A missing picture, or a slot beyond the box, is no error.
    clearLocatedFacilities(m_box, 3);
    clearAccountState(m_box, 99);
    EXPECT_EQ(acct(0)->runtimeValue("Marker"), QVariant(7));
}

TEST(FactoryReset, RemovesTheSettingsAndTheProgramsFiles)
{
    const QStringList programFiles = {"logs/a.log", "case/default.ini", "name/0_0.bmp",
                                      "err/x.rec",  "help/h.txt",       "pic/capture/c.bmp"};
    const QStringList dataRootFiles = {"registry.ini", "Simulated/BlueStacks/HD-Quit.exe", "remotedata.json",
                                       "{24573275-E1E5-4CFA-A59F-2130E6F02D27}.lock"};
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "program folder is the data root" : "own program folder");
        TempDataRoot root;
        if (shared)
            qputenv("CORVID_APP_DIR", root.dataRoot().toLocal8Bit());
        const QString programCorvid = (shared ? root.dataRoot() : root.programDir() + '/') + "Corvid/";
        const QString dataCorvid = root.dataRoot() + "Corvid/";
        for (const QString &file : programFiles)
            touch(programCorvid + file);
        for (const QString &file : dataRootFiles)
            touch(dataCorvid + file);
        touch(programCorvid + "other/kept.txt");
        touch(Configuration::instance().iniPath());

        removeFactoryData();
        EXPECT_FALSE(QFileInfo::exists(Configuration::instance().iniPath()));
        for (const QString &file : programFiles)
            EXPECT_FALSE(QFileInfo::exists(programCorvid + QFileInfo(file).path())) << qPrintable(file);
        for (const QString &file : dataRootFiles)
            EXPECT_TRUE(QFileInfo::exists(dataCorvid + file)) << qPrintable(file);
        EXPECT_EQ(QFileInfo::exists(programCorvid), shared);
        EXPECT_EQ(QFileInfo::exists(programCorvid + "other/kept.txt"), shared);
    }
}
