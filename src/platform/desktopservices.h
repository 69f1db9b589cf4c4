#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opens addresses, folders and texts with the desktop's own programs.
// Only http and https addresses are opened: addresses may come from remote data.
class DesktopServices
{
public:
    // False when the address was refused or the desktop could not open it.
    static bool openUrl(const QUrl &url);
    static bool isOpenableUrl(const QUrl &url);
    // Shows an existing folder in the desktop's file manager; false for a relative path, a path
    // that is no folder, or when the desktop could not show it.
    static bool openFolder(const QString &path);
    // Opens an existing regular file with the desktop's program for it (a text editor for a
    // text); false for a relative path, a folder, a device or pipe, or a missing file.
    static bool openTextFile(const QString &path);

    // Replaces the desktop for tests: every accepted address, folder and file goes to the handler
    // instead (folders and files as "file:" addresses).
    using Handler = std::function<bool(const QUrl &)>;
    static void setHandler(Handler handler);
};
