#pragma once

#include "world/simulatedemulator.h"

// TianTian: one VirtualBox machine per instance under "deployed", the default one "TianTian" and
// the others "TianTian_1", ...; "TianTianPlayer.exe -n NAME -t TITLE" is the emulator process of
// instance NAME, and the launcher "TianTian.exe" starts the default instance.
class SimulatedTianTian : public SimulatedEmulator
{
public:
    QString type() const override { return QStringLiteral("TianTian"); }
    bool install() const override;
    QList<RegistryValue> registryValues() const override;
    QStringList executables() const override;
    Launch launchOf(const QString &executable, const QStringList &arguments) const override;
    QString emulatorExecutable(const Instance &instance) const override;
    QStringList openingArguments(const Instance &instance) const override;
    Windows windows(const Instance &instance, const Launch &launch) const override;

protected:
    QString defaultVersion() const override { return QStringLiteral("3.7.1.1037"); }
    QString defaultInstanceId() const override { return QStringLiteral("TianTian"); }
    int instanceNumber(const QString &id) const override;
    qint64 defaultAdbPort(int number) const override;
    QSize defaultClientSize() const override;
    QString installFolder() const override { return QStringLiteral("TianTian/"); }
};
