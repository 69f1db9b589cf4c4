#include "support/protectedfolder.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace {
bool runChattr(const QString &flag, const QString &path)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {flag, path});
    return chattr.waitForFinished(10000) && chattr.exitStatus() == QProcess::NormalExit &&
           chattr.exitCode() == 0;
}

const QFile::Permissions kReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
} // namespace

ProtectedFolder::ProtectedFolder(const QString &path)
    : m_path(path), m_asRoot(::geteuid() == 0), m_permissions(QFile::permissions(path))
{
    m_marked =
        m_asRoot ? runChattr(QStringLiteral("+i"), path) : QFile::setPermissions(path, kReadOnlyFolder);
    if (!m_marked)
        return;
    QFile probe(path + QStringLiteral("/.protection-probe"));
    m_protected = !probe.open(QIODevice::WriteOnly);
    if (!m_protected) {
        probe.close();
        probe.remove();
    }
}

ProtectedFolder::~ProtectedFolder()
{
    release();
}

void ProtectedFolder::release()
{
    if (!m_marked)
        return;
    if (m_asRoot)
        runChattr(QStringLiteral("-i"), m_path);
    else
        QFile::setPermissions(m_path, m_permissions);
}
