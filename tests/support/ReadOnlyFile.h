#pragma once

// A file made read-only for the program and writable again, as a user does it with its
// permissions. The superuser writes a file whatever its permissions say, so for a test run by it
// the file is made immutable as well. The file is writable again when the object goes. Inline, so
// the data layer's tests use it too.

#include <QFile>
#include <QProcess>
#include <QString>
#include <unistd.h>

namespace zentrak::test {

class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(QString path) : m_path(std::move(path)) {}
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile()
    {
        if (m_readOnly)
            set(false);
    }

    // True when the file now refuses to be opened for writing, or takes it, as asked.
    bool set(bool readOnly)
    {
        const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        if (!readOnly && geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, readOnly ? read : read | QFileDevice::WriteOwner);
        if (readOnly && geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path});
        m_readOnly = readOnly;
        QFile probe(m_path);
        return probe.open(QIODevice::ReadWrite) != readOnly;
    }

private:
    QString m_path;
    bool m_readOnly = false;
};

} // namespace zentrak::test
