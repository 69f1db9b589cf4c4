#pragma once

#include <QList>
#include <QUrl>

// Stands in for the desktop in every test: the test main installs it before each test, so an
// address the program opens is recorded here and never reaches a browser.
class DesktopRecorder
{
public:
    // Installs the recorder as the desktop and forgets what it recorded.
    static void install();
    static QList<QUrl> opened();
};
