#pragma once

#include <QList>
#include <QUrl>

// Stands in for the desktop in every test: the test main installs it before each test, so an
// address, folder or text the program opens is recorded here (folders and texts as "file:"
// addresses) and never reaches a browser, file manager or editor.
class DesktopRecorder
{
public:
    // Installs the recorder as the desktop and forgets what it recorded.
    static void install();
    static QList<QUrl> opened();
};
