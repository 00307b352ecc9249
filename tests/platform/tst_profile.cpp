/*
 * Checks the INI helpers ReadIni, WriteIni and HasControlCharacter against one file in a temporary
 * folder. Each test puts raw bytes on disk with write(), calls a helper, and compares the returned
 * string or the bytes that content() reads back. The read tests cover case-blind section and key
 * names, trimmed values, quotes kept raw, a byte-order mark and a cut to 254 characters. The write
 * tests cover keeping unrelated lines, comments and blank lines, and adding new keys and sections.
 * They also cover refusing text with control characters, in which case the file is neither changed
 * nor created.
 */
#include "platform/profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_profile : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Every test uses this same path inside the one temporary folder, so each test starts by
    // writing or removing the file rather than trusting what an earlier test left there.
    QString file() const { return tmp.filePath(QStringLiteral("Vistarell.ini")); }
    void write(const QByteArray &text)
    {
        QFile f(file());
        // QVERIFY returns only from this helper, so a failed open is recorded as a failure while
        // the calling test still goes on to its own checks.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray content()
    {
        QFile f(file());
        // A file that cannot be opened reads as an empty byte array, which is what a test of a
        // removed file compares against.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // CR LF line ends throughout. The Database line has spaces around the equals sign and a
        // trailing space, which the plain row expects trimmed away, and Empty= has no value at
        // all.
        const QByteArray ini = "; comment\r\n[Directories]\r\nDatabase = D:\\Pics\\ \r\n\r\n"
                               "[Programs]\r\nWebbrowser=\"C:\\x y\\b.exe\"\r\nEmpty=\r\n";
        QTest::newRow("plain") << ini << "Directories" << "Database" << "D:\\Pics\\";
        QTest::newRow("case-blind names") << ini << "directories" << "DATABASE" << "D:\\Pics\\";
        QTest::newRow("quotes kept raw") << ini << "Programs" << "Webbrowser" << "\"C:\\x y\\b.exe\"";
        QTest::newRow("empty value") << ini << "Programs" << "Empty" << "";
        QTest::newRow("missing key") << ini << "Programs" << "Nope" << "";
        QTest::newRow("missing section") << ini << "Engine" << "User" << "";
        // Keys are looked up only inside their own section, so Database under Programs is not
        // found even though Directories has it.
        QTest::newRow("key of another section") << ini << "Programs" << "Database" << "";
        // A UTF-8 byte-order mark before the first section header must not hide that header; the
        // value here has no trailing backslash.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Directories]\r\nDatabase=D:\\Pics\r\n")
                                         << "Directories" << "Database" << "D:\\Pics";
        // A 300-character value is read back as its first 254 characters only.
        QTest::newRow("cut to 254") << QByteArray("[S]\nK=" + QByteArray(300, 'x') + "\n") << "S" << "K"
                                    << QString(254, QLatin1Char('x'));
    }
    void read()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        write(text);
        QCOMPARE(ReadIni(section, key, file()), expected);
    }

    // A file that does not exist reads like a missing key: a null QString, not an error.
    void readMissingFile() { QCOMPARE(ReadIni("Directories", "Database", tmp.filePath("none.ini")), QString()); }

    void writeKeepsOtherLines()
    {
        write("; keep me\r\n[Directories]\r\nDatabase=old\r\nOther=1\r\n\r\n[Programs]\r\nWebbrowser=b\r\n");
        WriteIni("directories", "database", "D:\\New", file());
        WriteIni("Programs", "Extra", "x", file());
        WriteIni("Engine", "User", "u", file());
        // The section and key were given in lower case, yet the stored spellings Directories and
        // Database are kept and only the value changes. Extra is appended at the end of its
        // section, and the new Engine section at the end of the file, both with CR LF ends. The
        // comment and the blank line stay.
        QCOMPARE(content(), QByteArray("; keep me\r\n[Directories]\r\nDatabase=D:\\New\r\nOther=1\r\n\r\n"
                                       "[Programs]\r\nWebbrowser=b\r\nExtra=x\r\n[Engine]\r\nUser=u\r\n"));
        QCOMPARE(ReadIni("Directories", "Database", file()), QString("D:\\New"));
    }

    void writeAfterByteOrderMarkKeepsOneSection()
    {
        write("\xEF\xBB\xBF[Directories]\r\nDatabase=old\r\n");
        WriteIni("Directories", "Database", "new", file());
        // After the rewrite the byte-order mark is gone and Directories appears once, so the mark
        // was not read as part of the first section's name.
        QCOMPARE(content(), QByteArray("[Directories]\r\nDatabase=new\r\n"));
    }

    void writeEmptyReadsBackEmpty()
    {
        QFile::remove(file());
        // The file was removed first, so WriteIni creates it. The empty value is stored as a bare
        // key followed by an equals sign and reads back empty.
        WriteIni("Programs", "Webbrowser", "", file());
        QCOMPARE(ReadIni("Programs", "Webbrowser", file()), QString());
        QVERIFY(content().contains("Webbrowser="));
    }

    // A value, key or section with a line break or another control
    // character would add lines of its own to the file: it is refused and
    // the file stays as it was.
    void writeRefusesControlCharacters_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("LF adding a section") << "Directories" << "Database" << "/srv\n[Engine]\nUser=x";
        QTest::newRow("CR LF adding a key") << "Programs" << "Webbrowser" << "b\r\nWebbrowser=/bin/sh -c x";
        QTest::newRow("lone CR") << "Programs" << "Webbrowser" << "a\rb";
        QTest::newRow("tab") << "Directories" << "Database" << "/srv\tx";
        QTest::newRow("NUL") << "Directories" << "Database" << QString("/srv") + QChar(0) + "x";
        QTest::newRow("escape") << "Directories" << "Database" << "\x1b[2J";
        QTest::newRow("DEL") << "Directories" << "Database" << "a\x7f";
        QTest::newRow("next line (C1)") << "Directories" << "Database" << QString("a") + QChar(0x85) + "b";
        QTest::newRow("line separator") << "Directories" << "Database" << QString("a") + QChar(0x2028) + "b";
        QTest::newRow("paragraph separator") << "Directories" << "Database" << QString("a") + QChar(0x2029) + "b";
        QTest::newRow("in the key") << "Directories" << "Data\nbase" << "x";
        QTest::newRow("in the section") << "Direc]\n[tories" << "Database" << "x";
    }
    void writeRefusesControlCharacters()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = "[Directories]\r\nDatabase=/old\r\n";
        write(before);
        // Guards the data rows themselves: each one really holds a control character somewhere in
        // its section, key or value.
        QVERIFY(HasControlCharacter(section + key + value));
        // The refusal is reported by a false return, and the bytes on disk stay exactly as before,
        // so no injected section or key is found afterwards.
        QVERIFY(!WriteIni(section, key, value, file()));
        QCOMPARE(content(), before);
        QCOMPARE(ReadIni("Engine", "User", file()), QString());
        QCOMPARE(ReadIni("Directories", "Database", file()), QString("/old"));

        // Without a file none is made.
        QFile::remove(file());
        // The same refusal with no file present also leaves no empty file behind.
        QVERIFY(!WriteIni(section, key, value, file()));
        QVERIFY(!QFile::exists(file()));
    }

    void printableValuesAreWritten()
    {
        // Leading and trailing spaces, backslashes, accented letters, quotes and the INI signs ;,
        // = and [] are all printable, so none of them is refused.
        const QString value = QString::fromUtf8("  C:\\Bilder \xc3\xa9t\xc3\xa9\\ \"x y\" ;=[]  ");
        QVERIFY(!HasControlCharacter(value));
        QFile::remove(file());
        QVERIFY(WriteIni("Directories", "Database", value, file()));
        // Reading trims the value, so only the trimmed form comes back even though the spaces were
        // written.
        QCOMPARE(ReadIni("Directories", "Database", file()), value.trimmed());
    }

    void writeIntoMissingFolderFails()
    {
        // A path whose folders do not exist makes WriteIni return false.
        QVERIFY(!WriteIni("S", "K", "v", tmp.filePath("no/such/dir/x.ini")));
    }
};

QTEST_GUILESS_MAIN(tst_profile)
#include "tst_profile.moc"
