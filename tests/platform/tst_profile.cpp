#include "platform/profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_profile : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString file() const { return tmp.filePath(QStringLiteral("Vistarell.ini")); }
    void write(const QByteArray &text)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray content()
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QByteArray ini = "; comment\r\n[Directories]\r\nDatabase = D:\\Pics\\ \r\n\r\n"
                               "[Programs]\r\nWebbrowser=\"C:\\x y\\b.exe\"\r\nEmpty=\r\n";
        QTest::newRow("plain") << ini << "Directories" << "Database" << "D:\\Pics\\";
        QTest::newRow("case-blind names") << ini << "directories" << "DATABASE" << "D:\\Pics\\";
        QTest::newRow("quotes kept raw") << ini << "Programs" << "Webbrowser" << "\"C:\\x y\\b.exe\"";
        QTest::newRow("empty value") << ini << "Programs" << "Empty" << "";
        QTest::newRow("missing key") << ini << "Programs" << "Nope" << "";
        QTest::newRow("missing section") << ini << "Engine" << "User" << "";
        QTest::newRow("key of another section") << ini << "Programs" << "Database" << "";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Directories]\r\nDatabase=D:\\Pics\r\n")
                                         << "Directories" << "Database" << "D:\\Pics";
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

    void readMissingFile() { QCOMPARE(ReadIni("Directories", "Database", tmp.filePath("none.ini")), QString()); }

    void writeKeepsOtherLines()
    {
        write("; keep me\r\n[Directories]\r\nDatabase=old\r\nOther=1\r\n\r\n[Programs]\r\nWebbrowser=b\r\n");
        WriteIni("directories", "database", "D:\\New", file());
        WriteIni("Programs", "Extra", "x", file());
        WriteIni("Engine", "User", "u", file());
        QCOMPARE(content(), QByteArray("; keep me\r\n[Directories]\r\nDatabase=D:\\New\r\nOther=1\r\n\r\n"
                                       "[Programs]\r\nWebbrowser=b\r\nExtra=x\r\n[Engine]\r\nUser=u\r\n"));
        QCOMPARE(ReadIni("Directories", "Database", file()), QString("D:\\New"));
    }

    void writeAfterByteOrderMarkKeepsOneSection()
    {
        write("\xEF\xBB\xBF[Directories]\r\nDatabase=old\r\n");
        WriteIni("Directories", "Database", "new", file());
        QCOMPARE(content(), QByteArray("[Directories]\r\nDatabase=new\r\n"));
    }

    void writeEmptyReadsBackEmpty()
    {
        QFile::remove(file());
        WriteIni("Programs", "Webbrowser", "", file());
        QCOMPARE(ReadIni("Programs", "Webbrowser", file()), QString());
        QVERIFY(content().contains("Webbrowser="));
    }

    void writeIntoMissingFolderFails()
    {
        QVERIFY(!WriteIni("S", "K", "v", tmp.filePath("no/such/dir/x.ini")));
    }
};

QTEST_GUILESS_MAIN(tst_profile)
#include "tst_profile.moc"
