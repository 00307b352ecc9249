/*
 * Reads and writes INI files as lists of lines. ReadIni scans the lines for the section header,
 * then for the key within it. WriteIni edits the same list in memory and rewrites the whole file
 * through QSaveFile, so lines it does not touch keep their text, but every line end becomes CR LF.
 */
#include "profile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// Maximum characters a read returns (the old 255-character buffer less its
// terminating zero).
constexpr int kMaxValue = 254;

// The text between the '[' and the first ']', trimmed: "[ Main ] x" gives "Main", and "[]" gives
// "".
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) ) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return QString();
}

bool isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0;
}

// Splits "key=value"; false for lines without "=" or comments.
bool splitKey(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    // The '=' is searched for in the untrimmed line and both sides are then trimmed, so "a = b"
    // gives key "a" and value "b". A line with an empty key is not treated as a key line.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

QStringList readLines(const QString &file, bool *exists)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (exists)
            *exists = false;
        return {};
    }
    if (exists)
        *exists = true;
    QString text = QString::fromUtf8(f.readAll());
    // Editors may put a byte-order mark in front of the first section.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Because of the file's closing newline, the split leaves an empty last element. Removing it
    // keeps a write from adding a blank line on each save.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

QString ReadIni(const QString &section, const QString &key, const QString &file)
{
    const QStringList lines = readLines(file, nullptr);
    bool inSection = false;
    for (const QString &line : lines) {
        if (isSection(line)) {
            // Each header resets inSection, so a section that appears twice is searched in both
            // places, and the first matching key wins.
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(line, k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v.left(kMaxValue);
    }
    return QString();
}

bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &file)
{
    // A line break would start lines of its own (new sections and keys).
    if (HasControlCharacter(section) || HasControlCharacter(key) || HasControlCharacter(value))
        return false;
    QStringList lines = readLines(file, nullptr);
    const QString newLine = key + QLatin1Char('=') + value;
    int sectionStart = -1;  // index of the section header
    int sectionEnd = -1;    // index after the last non-blank line of the section
    bool written = false;
    // Only the first matching section is edited, because the loop stops at the next header after
    // it.
    for (int i = 0; i < lines.size(); ++i) {
        if (isSection(lines[i])) {
            if (sectionStart >= 0)
                break;  // past our section
            if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        QString k, v;
        if (splitKey(lines[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = k + QLatin1Char('=') + value;  // the stored spelling of the key stays
            written = true;
            break;
        }
        // A missing key goes after the section's last non-blank line. With "[A]", "x=1", "",
        // "[B]", sectionEnd is 2, so the new key lands before the blank line.
        if (!lines[i].trimmed().isEmpty())
            sectionEnd = i + 1;
    }
    if (!written) {
        if (sectionStart >= 0) {
            lines.insert(sectionEnd, newLine);
        } else {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        }
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The final CR LF makes the file end with a line break. commit() replaces the file only when
    // every write succeeded.
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return out.commit();
}

bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        // Other_Control covers the C0 controls, DEL and the C1 controls.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}
