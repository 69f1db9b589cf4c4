#include "platform/automationplugin.h"

#include <mutex>

namespace {
std::mutex g_folderMutex;
QString g_folder;
} // namespace

void AutomationPlugin::setFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folder = folder;
}

QString AutomationPlugin::folder()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_folder;
}
