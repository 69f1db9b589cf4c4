#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>

// Hands the program over to a downloaded build. A running executable is not replaced under itself:
// the download (downloadPath(), where the downloader stores it), once its size and SHA-256 match
// what the remote data announced, becomes "update.new" beside the executable, and the script
// "update.sh" is started on its own with the program's process id, the absolute paths of update.new
// and of the executable, and a wait in seconds. The caller then ends the program; the script waits
// for that, keeps the old executable as "<executable>.old", renames update.new over the executable,
// starts it and removes itself. When the program does not end within the wait, nothing is replaced;
// when the rename fails, the old executable is started again.
//
// Nothing of the remote data but the size and the checksum reaches a path or a command. A refused
// hand-off removes the download, writes a debug line and shows the reason through the error box;
// the program goes on.
class UpdateHandOff
{
    Q_DECLARE_TR_FUNCTIONS(UpdateHandOff)
public:
    static constexpr int kWaitSeconds = 30;
    static const char kDownloadName[]; // the download, as the downloader stores it
    // Names of the files beside the executable.
    static const char kNewBuildName[];
    static const char kScriptName[];

    // Where the downloader stores the running program's download: its program folder, which is
    // not the executable's folder when that cannot be written or CORVID_APP_DIR names another.
    static QString downloadPath();

    // For the running program and its download.
    UpdateHandOff();
    // For another executable (tests); the download beside it unless given.
    explicit UpdateHandOff(const QString &executablePath, const QString &downloadPath = QString());

    // Shows the text of a refusal to the user.
    void setErrorBox(std::function<void(const QString &text)> errorBox) { m_errorBox = std::move(errorBox); }

    // True when the script runs and the caller must end the program now. False when the hand-off
    // was refused: a size or checksum not given or not matched, a folder that cannot take the new
    // build, or a script that could not be written or started.
    bool handOff(qint64 expectedSize, const QString &expectedSha256);
    // Why an update announced with this size and checksum would be refused before any download;
    // empty when both are given.
    static QString checkAnnouncement(qint64 expectedSize, const QString &expectedSha256);
    // The text that tells the user why an update could not be installed.
    static QString failureText(const QString &reason);
    // Why the last hand-off was refused; empty after success.
    QString refusal() const { return m_refusal; }

    // Removes the script and a new build an earlier hand-off left beside the executable, read-only
    // ones too.
    static void removeStaleUpdateScript(const QString &folder = QCoreApplication::applicationDirPath());

private:
    bool refuse(const QString &reason);
    // Empty when the download is the announced build, else why not.
    QString checkDownload(qint64 expectedSize, const QString &expectedSha256) const;

    QString m_executable;
    QString m_folder;
    QString m_download;
    std::function<void(const QString &)> m_errorBox;
    QString m_refusal;
};
