#pragma once

#include "world/simulatedemulator.h"

// Nox: one VirtualBox machine per instance under "BignoxVMS", the default one named "nox" and
// its clones "Nox_1", "Nox_2", ...; "Nox.exe -clone:NAME" is the emulator process of clone NAME.
// Its version lives in the user's "conf.ini", found through the environment.
class SimulatedNox : public SimulatedEmulator
{
public:
    QString type() const override { return QStringLiteral("Nox"); }
    bool install() const override;
    QList<RegistryValue> registryValues() const override;
    QList<QPair<QByteArray, QString>> environment() const override;
    QStringList executables() const override;
    Launch launchOf(const QString &executable, const QStringList &arguments) const override;
    QString emulatorExecutable(const Instance &instance) const override;
    QStringList openingArguments(const Instance &instance) const override;
    Windows windows(const Instance &instance, const Launch &launch) const override;

protected:
    QString defaultVersion() const override { return QStringLiteral("3.1.0.0"); }
    QString defaultInstanceId() const override { return QStringLiteral("nox"); }
    int instanceNumber(const QString &id) const override;
    qint64 defaultAdbPort(int number) const override;
    QSize defaultClientSize() const override;
    QString installFolder() const override { return QStringLiteral("Nox/bin/"); }
};
