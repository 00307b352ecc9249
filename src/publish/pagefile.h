// One page file, written through a buffer.
#pragma once

#include "platform/filecopy.h"
#include "publish/pagewriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace publish::detail {

constexpr qsizetype kFlushAt = 1 << 16;

// One page file, written through a buffer.  A page left before its end
// keeps what was written so far.
class PageFile {
public:
    explicit PageFile(const QString &path) : m_path(path)
    {
        QString why;
        if (!OpenForWritingNoFollow(m_file, path, &why))
            throw RunError{RunError::PathFileAccessError,
                           QStringLiteral("Path/File access error: %1 (%2)")
                               .arg(QDir::toNativeSeparators(path), why)};
        m_buf.reserve(kFlushAt + 4096);
    }
    ~PageFile()
    {
        if (m_file.isOpen()) {
            m_file.write(m_buf);
            m_file.close();
        }
    }
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;

    QByteArray &buffer() { return m_buf; }

    // One line and its CR LF.
    void line(const char *text) { m_buf.append(text).append("\r\n"); }
    void line(const QByteArray &text) { m_buf.append(text).append("\r\n"); }
    // Ends a line built in buffer().
    void endLine()
    {
        m_buf.append("\r\n");
        if (m_buf.size() >= kFlushAt)
            flush();
    }

    void close()
    {
        flush();
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            fail();
        m_file.close();
    }

private:
    void flush()
    {
        if (m_buf.isEmpty())
            return;
        if (m_file.write(m_buf) != m_buf.size())
            fail();
        m_buf.clear();
    }
    [[noreturn]] void fail()
    {
        const QString why = m_file.errorString();
        m_buf.clear();
        throw RunError{RunError::PathFileAccessError,
                       QStringLiteral("Path/File access error: %1 (%2)")
                           .arg(QDir::toNativeSeparators(m_path), why)};
    }

    QString m_path;
    QFile m_file;
    QByteArray m_buf;
};

}  // namespace publish::detail
