/*
 * Writes and checks the workgroup file, a small database with a marker row and one row per user
 * holding a random salt, an iteration count and a PBKDF2-SHA256 key. createWorkgroup stores the
 * key derived with kWorkgroupIterations. checkWorkgroupLogin reads the user's own salt and count,
 * derives again and compares. Every failure there comes back as false with an optional reason, not
 * as an exception.
 */
#include "workgroup.h"

#include "platform/db.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace catalogue {

namespace {
// 32 bytes is the full SHA-256 output size.
constexpr int kKeyLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyLength);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // XORs every byte pair and ORs the results, so the loop always runs the full length rather
    // than stopping at the first differing byte.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

void createWorkgroup(const QString &file, const QString &user, const QString &password)
{
    db::Database d(file, db::Database::ReadWriteCreate);
    d.exec(QStringLiteral("CREATE TABLE Workgroup (Kind TEXT NOT NULL);"
                          "INSERT INTO Workgroup VALUES ('Orlimbra workgroup');"
                          "CREATE TABLE Users (Name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,"
                          " Salt BLOB NOT NULL, Iterations INTEGER NOT NULL, Hash BLOB NOT NULL);"));
    QByteArray salt(16, Qt::Uninitialized);
    // Sixteen bytes are filled as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    // The iteration count is stored with the row, so a check derives with the count the hash was
    // made with.
    d.execute(QStringLiteral("INSERT INTO Users (Name, Salt, Iterations, Hash) VALUES (?, ?, ?, ?)"),
              {user, salt, kWorkgroupIterations, derive(password, salt, kWorkgroupIterations)});
}

bool checkWorkgroupLogin(const QString &file, const QString &user, const QString &password, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("the workgroup file %1 does not exist").arg(file));
    try {
        db::Database d(file, db::Database::ReadOnly);
        if (d.scalar(QStringLiteral("SELECT Kind FROM Workgroup")).toString()
            != QStringLiteral("Orlimbra workgroup"))
            return fail(QStringLiteral("%1 is not a workgroup file").arg(file));
        // Name has COLLATE NOCASE, so the lookup ignores letter case.
        db::Statement st = d.prepare(QStringLiteral("SELECT Salt, Iterations, Hash FROM Users WHERE Name = ?"));
        st.bind(1, user);
        // An unknown user gets the same message as a wrong password.
        if (!st.step())
            return fail(QStringLiteral("Not a valid account name or password."));
        const QByteArray salt = st.value(0).toByteArray();
        const int iterations = st.value(1).toInt();
        // A count below 1 or above ten million is treated as damage before any key is derived.
        if (iterations < 1 || iterations > 10'000'000)
            return fail(QStringLiteral("the workgroup file %1 is damaged").arg(file));
        if (!sameBytes(derive(password, salt, iterations), st.value(2).toByteArray()))
            return fail(QStringLiteral("Not a valid account name or password."));
        return true;
    } catch (const db::Error &e) {
        return fail(QStringLiteral("the workgroup file %1 cannot be read: %2").arg(file, e.message()));
    }
}

}  // namespace catalogue
