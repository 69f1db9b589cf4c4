#pragma once

#include <QFile>
#include <QString>

// Keeps anything from being added to, removed from or renamed in a folder for the life of the
// object: by its permissions for an ordinary user, by the immutable attribute for root (whom
// permissions do not stop). Tests of failed writes and removals check isProtected() and skip
// when the system allows neither.
class ProtectedFolder
{
public:
    explicit ProtectedFolder(const QString &path);
    ~ProtectedFolder();
    ProtectedFolder(const ProtectedFolder &) = delete;
    ProtectedFolder &operator=(const ProtectedFolder &) = delete;

    // True when a new entry could really not be made in the folder.
    bool isProtected() const { return m_protected; }

private:
    void release();

    QString m_path;
    bool m_asRoot = false;
    QFile::Permissions m_permissions; // as the folder had them
    bool m_marked = false;
    bool m_protected = false;
};
