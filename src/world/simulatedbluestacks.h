#pragma once

#include "world/simulatedemulator.h"

// BlueStacks App Player: one instance ("Android") per PC, driven through the tools of its
// installation folder; its top window takes the guest size of its registry at each boot.
class SimulatedBlueStacks : public SimulatedEmulator
{
public:
    QString type() const override { return QStringLiteral("BlueStacks"); }
    bool install() const override;
    QList<RegistryValue> registryValues() const override;
    QStringList executables() const override;
    Launch launchOf(const QString &executable, const QStringList &arguments) const override;
    QString emulatorExecutable(const Instance &instance) const override;
    Windows windows(const Instance &instance, const Launch &launch) const override;
    // The data disk's "Path" names "Data<n>.sparsefs": account n - 1's copy.
    int bootedDataDisk(const Instance &instance) const override;

    // The data folder (registry "DataDir"), ending with "/".
    QString dataDir() const;

protected:
    QString defaultVersion() const override;
    QString defaultInstanceId() const override { return QStringLiteral("Android"); }
    int maxInstances() const override { return 1; }
    int instanceNumber(const QString &id) const override;
    qint64 defaultAdbPort(int number) const override;
    QSize defaultClientSize() const override;
    QString installFolder() const override { return QStringLiteral("BlueStacks/"); }
    bool parseLine(const QJsonObject &object, QString *error) override;

private:
    QStringList m_keyMappings;
};
