// The workgroup file (Vistarell.MDW): the users that may open the
// catalogue, each with a salted PBKDF2-SHA256 hash of the password.
#pragma once

#include <QString>

namespace catalogue {

constexpr int kWorkgroupIterations = 20000;

// Writes a new workgroup file holding one user.  Throws db::Error.
void createWorkgroup(const QString &file, const QString &user, const QString &password);

// True when the file is a workgroup file that holds the user with this
// password.  False for a missing, foreign or damaged file, an unknown user
// or a wrong password.
bool checkWorkgroupLogin(const QString &file, const QString &user, const QString &password,
                         QString *reason = nullptr);

}  // namespace catalogue
