// Folders and files that hold a person's data are theirs alone: folders this
// code creates get mode 0700 and files 0600, whatever the process's umask
// (the XDG base-directory rules ask the same of data folders). Folders and
// files that exist already keep their modes.
//
// Header-only, so that both the library and the database component below it
// use the one definition.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace private_files {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates each missing folder of `path`, outermost first, with mode 0700.
// True when `path` is a folder afterwards.
inline bool MakeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    QString folder = absolute;
    while (!folder.isEmpty() && !QFileInfo(folder).exists()) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& create : missing) {
        const QByteArray name = QFile::encodeName(create);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        ::chmod(name.constData(), 0700);  // the umask may have taken bits away
    }
    return QFileInfo(absolute).isDir();
}

// Sets a file this code has just created to mode 0600.
inline bool MakeOwnerOnly(const QString& file) {
    return QFile::setPermissions(file, kOwnerOnly);
}

// True when someone other than the owner may write to `path` (group or
// others have the write bit), or its owner is neither this process's user
// nor root.
inline bool WritableByOthers(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
           (status.st_uid != ::geteuid() && status.st_uid != 0);
}

// The permission bits of `path` (0644, ...), or -1 when it cannot be read.
inline int ModeOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

// True when group or others may read `path`.
inline bool ReadableByOthers(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace private_files
