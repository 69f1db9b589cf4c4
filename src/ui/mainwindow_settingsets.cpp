// Setting-set files: the export of the current box's set, the load of a stored set, and the two
// first-run checks of the start-up.

#include "ui/mainwindow.h"

#include "core/configuration.h"
#include "core/properties.h"
#include "core/settingset.h"
#include "core/systemtools.h"
#include "platform/wholefile.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/ask.h"
#include "ui/moreset.h"
#include "ui/xmessagebox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QSpinBox>

namespace {
const QString kFirstRun = QStringLiteral("FirstRun");
const QString kDone = QStringLiteral("false");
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
    if (!WholeFile::write(path, getGlobalINIContent(box).toLocal8Bit())) {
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
    if (loadGlobalINI(name))
        xMessageBoxInfo(tr("load config success"));
}

bool MainWindow::loadGlobalINI(const QString &name)
{
    if (!SettingSet::isValidName(name))
        return false;
    const QString path = SettingSet::caseFolder() + name + QStringLiteral(".ini");
    // A set is a few hundred bytes: a huge file is no set of ours, and its lines would be
    // rewritten with every later settings write.
    if (QFileInfo(path).size() > SettingSet::kMaxFileBytes) {
        xMessageBoxError(tr("The setting set %1 is larger than 1 MB and was not loaded.").arg(path), this);
        return false;
    }
    const QString text = readTextFile(path);
    GameBox *box = Workstation::instance()->currentBox();
    if (text.isEmpty() || !box)
        return false;
    const QString body = SettingSet::body(text);
    if (body.isEmpty())
        return false;
    // The form's own bounds: a value the form could not show is not taken either.
    const auto rangeOf = [this](const QString &key, int *minimum, int *maximum) {
        if (const auto *spin = findChild<QSpinBox *>(QStringLiteral("spinBox_") + key)) {
            *minimum = spin->minimum();
            *maximum = spin->maximum();
            return true;
        }
        if (const auto *combo = findChild<QComboBox *>(QStringLiteral("comboBox_") + key)) {
            *minimum = 0;
            *maximum = combo->count() - 1;
            return true;
        }
        return false;
    };
    Properties *properties = box->content()->properties();
    const SettingSet::Accepted accepted = properties->importShareSettings(body, rangeOf);
    properties->loadSettings();
    box->emitActiveSettingUpdated();
    if (!accepted.skipped.isEmpty()) {
        constexpr int kNamesShown = 20;
        QString names = accepted.skipped.mid(0, kNamesShown).join(QStringLiteral(", "));
        if (accepted.skipped.size() > kNamesShown)
            names += tr(" and %1 more").arg(accepted.skipped.size() - kNamesShown);
        xMessageBoxError(
            tr("The setting set %1 was loaded without %2 line(s) that are no setting of a box or "
               "whose value is out of range: %3")
                .arg(name)
                .arg(accepted.skipped.size())
                .arg(names),
            this);
    }
    return true;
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
