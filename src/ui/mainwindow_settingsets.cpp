// Setting-set files: the export of the current box's set, the load of a stored set, and the two
// first-run checks of the start-up.

#include "ui/mainwindow.h"

#include "core/configuration.h"
#include "core/properties.h"
#include "core/settingset.h"
#include "core/systemtools.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/ask.h"
#include "ui/moreset.h"
#include "ui/xmessagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace {
const QString kFirstRun = QStringLiteral("FirstRun");
const QString kDone = QStringLiteral("false");

// Writes the bytes as they are (no line-end translation); false when they did not all land.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

QString MainWindow::getGlobalINIContent(GameBox *box)
{
    return box ? SettingSet::text(*box->content()->properties()) : QString();
}

void MainWindow::on_pushButton_ExportWholeSettings_clicked()
{
    GameBox *box = Workstation::instance()->currentBox();
    if (!box)
        return;
    askDialog->execCentredOn(this);
    const QString name = askDialog->text();
    if (!SettingSet::isValidName(name)) {
        xMessageBoxError(tr("please input valid file name"));
        return;
    }
    const QString path = SettingSet::caseFolder() + name + QStringLiteral(".zeq");
    if (QFileInfo::exists(path) && xMessageBoxQuestion(tr("exist config,do you want to override?")) != 1)
        return;
    if (!writeWhole(path, getGlobalINIContent(box).toLocal8Bit())) {
        xMessageBoxError(tr("export config failed: %1").arg(path));
        return;
    }
    xMessageBoxInfo(tr("export config success"));
    QMessageBox::information(this, tr("info"), tr("file path:\n\n%1").arg(path), QMessageBox::Ok);
}

void MainWindow::on_pushButton_ImportWholeSettings_clicked() {}

void MainWindow::onSharedINIClicked()
{
    const auto found = sharedIniButtons.constFind(sender());
    if (found == sharedIniButtons.constEnd())
        return;
    const QString name = found.value();
    if (interceptQuickSetWarning(name))
        return;
    loadGlobalINI(name);
    xMessageBoxInfo(tr("load config success"));
}

void MainWindow::loadGlobalINI(const QString &name)
{
    if (!SettingSet::isValidName(name))
        return;
    const QString text = readTextFile(SettingSet::caseFolder() + name + QStringLiteral(".ini"));
    GameBox *box = Workstation::instance()->currentBox();
    if (text.isEmpty() || !box)
        return;
    const QString body = SettingSet::body(text);
    if (body.isEmpty())
        return;
    Properties *properties = box->content()->properties();
    properties->importShareSettings(body);
    properties->loadSettings();
    box->emitActiveSettingUpdated();
}

void MainWindow::whenGameFirstRun()
{
    Configuration &configuration = Configuration::instance();
    const QString group = QStringLiteral("GAME_%1").arg(Workstation::instance()->currentIndex());
    if (configuration.readIniValueIn(group, kFirstRun) == kDone)
        return;
    // Marked before the load, so a load that fails is not tried again at the next start.
    configuration.writeIniValueIn(group, kFirstRun, kDone);
    loadGlobalINI(QStringLiteral("default"));
}

void MainWindow::whenGlobalFirstRun()
{
    Configuration &configuration = Configuration::instance();
    if (configuration.readGlobalIniValue(kFirstRun) == kDone)
        return;
    configuration.writeGlobalIniValue(kFirstRun, kDone);
    showTutorial();
}
