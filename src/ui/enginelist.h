#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Engine;

namespace Ui {
class EngineList;
}

// The emulator instances installed on this machine, found from the emulators' registry keys
// and virtual-machine folders (not from running windows), one engine for each. For one box it
// lists the instances that no other box holds, under a first row that stands for automatic
// detection. The engines it makes never serve a box; they are used for names and comparisons.
//
// Everything runs on the GUI thread; the boxes it asks about may be running on their own.
class EngineList : public QDialog
{
    Q_OBJECT
public:
    // Builds the form and detects the installed instances at once.
    explicit EngineList(QWidget *parent = nullptr);
    ~EngineList() override;

    // Runs the detectors again; instances already listed stay, and are not listed twice.
    void detectEngines();
    void detectBlueStacks();
    void detectNox();
    void detectTianTian();

    bool containsEngine(Engine *engine) const;
    // Whether another box that does not detect its emulator holds this instance.
    bool isLinkedByOtherBox(int boxIndex, Engine *engine) const;
    // Fills the list for the box.
    void refresh(int boxIndex);
    // The engine of the current row; null for the automatic row or no row.
    Engine *selectedEngine() const;
    bool isConfirmed() const { return m_confirmed; }

    // Every detected instance, in detection order.
    const QList<Engine *> &engines() const { return m_engines; }
    // The machine folders under a folder that hold their machine file ("<name>/<name>.vbox").
    static QStringList machineNames(const QString &machinesFolder);

private slots:
    void on_pushButton_clicked();

private:
    // Lists the engine, or deletes it when its instance is listed already.
    void addEngine(Engine *engine);

    Ui::EngineList *m_ui;
    QList<Engine *> m_engines;
    QMap<int, Engine *> m_rowEngines; // row -> engine of m_engines; row 0 has none
    bool m_confirmed = false;
};
