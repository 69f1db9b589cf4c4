#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Properties;

// The data-disk mirrors of BlueStacks. BlueStacks keeps its Android data disk and SD card as the
// folders "Data.sparsefs" and "SDCard.sparsefs" of the "Android" folder of its data folder
// (registry "DataDir"). Mirror n (n >= 1) is a copy of that pair named "Data<n>.sparsefs" and
// "SDCard<n>.sparsefs" and belongs to account n - 1 of a box; mirror 0 is the initial pair.
// Switching to a mirror writes its two folders into BlueStacks' guest settings ("Path" of
// "Guests\Android\BlockDevice\1" and "\2") and starts BlueStacks again with that account's game.
//
// Every action needs an installation with "Version", "InstallDir" and an existing absolute
// "DataDir" other than the file system's root; without one nothing is written, removed or run.
// Copies keep links as links and refuse pipes, sockets and devices; removals never follow a link
// and stay inside the data folder. No widgets: the window and the copier thread call it.
class MirrorDisks
{
    Q_DECLARE_TR_FUNCTIONS(MirrorDisks)
public:
    enum Status {
        Done = 0,
        NotInstalled,       // "Version" or "InstallDir" is empty
        DataDirUnusable,    // "DataDir" is empty, relative, the root or no folder
        NoSuchMirror,       // one of the mirror's folders is missing
        ClientRefused,      // the account's game client has no valid package or activity
        SettingsNotWritten, // a "Path" could not be written; the previous ones are back
        NotRemoved,         // something to remove is still there
    };

    struct Installation
    {
        QString version;
        QString installDir;
        QString dataDir;
    };

    // The installation as the registry gives it now.
    static Installation installation();
    // Done when the installation can hold mirrors; else why not, in words when reason is given.
    static Status check(const Installation &installation, QString *reason = nullptr);

    // Folders of the data folder; mirror 0 (or less) is the initial pair.
    static QString androidFolder(const QString &dataDir);
    static QString dataDiskFolder(const QString &dataDir, int mirror);
    static QString cardDiskFolder(const QString &dataDir, int mirror);
    // The number of mirror data disks: folders of "Android" whose names end with "sparsefs" and
    // hold "Data" followed by digits; 0 without a usable installation.
    static int countMirrors();
    // Both folders of mirror n, data disk first.
    static QStringList diskFolders(const QString &dataDir, int mirror);
    // The guest-setting keys whose "Path" names the data disk and the SD card, in that order.
    static QStringList diskKeys();
    // Writes each key's path through write, in order. Both or neither: when one write fails, the
    // keys written before it get their previous paths back, and the failing key is answered.
    // Empty when every path was written.
    using PathWriter = std::function<bool(const QString &key, const QString &path)>;
    static QString setPaths(const QStringList &keys, const QStringList &paths, const QStringList &previous,
                            const PathWriter &write);
    // Whether both folders of mirror n exist.
    static bool mirrorFilesExist(int mirror);
    static bool pairExists(const QString &dataDir, int mirror);

    // Copies mirror n from the initial pair: first into two temporaries of the "Android" folder,
    // then, when both copies are whole, replaces the old pair of mirror n (onReplacing is called
    // first when there is one) and gives the temporaries their names. False with the reason when
    // anything failed: the temporaries are gone and an old pair is still there.
    static bool createMirror(const QString &dataDir, int mirror, const std::function<void()> &onReplacing,
                             QString *error);
    // Removes the temporaries a copy cut short may have left.
    static void removeLeftovers(const QString &dataDir);

    // Copies a folder into a new folder target, hidden files included. Links are copied as links
    // (their text unchanged), never followed; a pipe, socket or device fails the copy.
    static bool copyDirRecursive(const QString &source, const QString &target, QString *error);
    // Removes the path (a folder with everything in it, or a link or file) without following
    // links and without touching the folders above it; true when it is gone.
    static bool removeDirRecursive(const QString &path);

    using RegistryWriter = std::function<bool(const QString &root, const QString &key, const QString &name,
                                              const QVariant &value)>;

    MirrorDisks();
    // Where the guest settings are written; the registry by default.
    void setRegistryWriter(RegistryWriter writer) { m_writeRegistry = std::move(writer); }

    // Points the two guest disks at the folders (data disk first) through the registry writer,
    // both or neither (setPaths); empty when both were written, else the key that failed.
    QString writeDiskPaths(const QStringList &folders);

    // Switches BlueStacks to mirror n (0: the initial pair) and starts it: with the game client of
    // account n - 1 when the box has that account slot (in use or not), else without a game. No
    // box counts no accounts. The client is checked before anything is written.
    Status startMirror(int mirror, const Properties *box);
    // Quits BlueStacks and removes its user key-mapping folder "UserData\InputMapper\UserFiles";
    // Done only when that folder is gone.
    Status repairKeyMappings();
    // Why the last action failed, in words; empty after success.
    QString errorText() const { return m_error; }

    // The path of one of the installation's tools ("\HD-Quit.exe").
    static QString toolPath(const Installation &installation, const char *tool);
    static void quitBlueStacks(const Installation &installation);

private:
    // Reads the installation for an action; Done when it can hold mirrors, else the error is set.
    Status begin(Installation *found);
    Status fail(Status status, const QString &text);

    RegistryWriter m_writeRegistry;
    QString m_error;
};
