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
// callers that care.
bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &file);
