// Profile (INI) files with the rules of the old profile-string functions:
// section and key names ignore letter case, values are taken raw (no
// quoting rules), lines the program does not touch are kept as they are,
// and a value read back is cut to 254 characters.
#pragma once

#include <QString>

// Returns the key's value, or "" when the file, section or key is missing.
QString ReadIni(const QString &section, const QString &key, const QString &file);
// Stores the value (creating the file, section or key as needed); failures
// are not reported.  Returns false when the file could not be written, for
// callers that care.  A section, key or value holding a control character
// (see HasControlCharacter) is refused: the file is left as it was and the
// result is false, so that no value can add lines of its own to the file.
bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &file);

// True when text holds a line break or another control character (C0 and
// C1 controls, DEL, the Unicode line and paragraph separators).
bool HasControlCharacter(const QString &text);
