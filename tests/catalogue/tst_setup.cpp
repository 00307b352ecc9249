// The setup dialog: what it shows for the settings file, what OK writes
// (exactly as typed) and reports, that Cancel writes nothing, and a
// settings file that cannot be written; the about box.
#include "catalogue/frmAbout.h"
#include "catalogue/frmSetup.h"

#include "catalogue/globals.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The raw value lines of the file, as written.
QStringList valueLines(const QString &file)
{
    // The text is split on CRLF only, so a file written with bare LF lines would come back as one
    // line and fail the comparisons.
    QStringList lines;
    for (const QString &l : QString::fromUtf8(fixture::readFile(file)).split(QStringLiteral("\r\n")))
        if (l.contains(QLatin1Char('=')))
            lines << l;
    return lines;
}

}  // namespace

class tst_setup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The settings file lives in an Ini folder under the temporary folder that this test object
    // owns for its whole life.
    QString ini() const { return m_dir.filePath(QStringLiteral("Ini/Vistarell.ini")); }

private slots:
    void init()
    {
        // init runs before each test and each data row: it creates the folder and deletes any
        // settings file, so every case starts with none.
        QDir(m_dir.path()).mkpath(QStringLiteral("Ini"));
        QFile::remove(ini());
    }

    void load_data();
    void load();
    void ok_data();
    void ok();
    void cancelWritesNothing();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void controlCharactersAreRefused_data();
    void controlCharactersAreRefused();
    void aboutBox();
};

void tst_setup::load_data()
{
    // A null QByteArray means "write no file", which is not the same as writing an empty one.
    QTest::addColumn<QByteArray>("file");  // null: no settings file
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("web");
    QTest::newRow("no file") << QByteArray() << "" << "";
    QTest::newRow("both set") << QByteArray("[Directories]\r\nDatabase=/srv/photos/\r\n[Programs]\r\n"
                                            "Webbrowser=/usr/bin/firefox\r\n")
                              << "/srv/photos/" << "/usr/bin/firefox";
    QTest::newRow("empty values") << QByteArray("[Directories]\r\nDatabase=\r\n[Programs]\r\nWebbrowser=\r\n")
                                  << "" << "";
    // Lowercase section and key names with bare LF line ends still load, so the lookup does not
    // depend on case or line ending.
    QTest::newRow("browser only") << QByteArray("[programs]\nwebbrowser=my browser\n") << "" << "my browser";
}

void tst_setup::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, dir);
    QFETCH(QString, web);
    if (!file.isNull())
        QVERIFY(fixture::writeFile(ini(), file));
    frmSetup d(nullptr, ini());
    QCOMPARE(d.windowTitle(), QStringLiteral("Program Setup"));
    QCOMPARE(d.txtDirectory->text(), dir);
    QCOMPARE(d.txtBrowser->text(), web);
    // The second option is checked exactly when a value is set, and that option's panel is hidden
    // when the value is empty.
    QCOMPARE(d.dirOption[1]->isChecked(), !dir.isEmpty());
    QCOMPARE(d.dirOption[0]->isChecked(), dir.isEmpty());
    QCOMPARE(d.webOption[1]->isChecked(), !web.isEmpty());
    QCOMPARE(d.dirPanel->isHidden(), dir.isEmpty());
    QCOMPARE(d.webPanel->isHidden(), web.isEmpty());
}

void tst_setup::ok_data()
{
    QTest::addColumn<int>("dirOption");
    QTest::addColumn<QString>("dirText");
    QTest::addColumn<int>("webOption");
    QTest::addColumn<QString>("webText");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("both chosen") << 1 << "/srv/photos" << 1 << "/usr/bin/firefox"
                                 << QStringList{"Database=/srv/photos", "Webbrowser=/usr/bin/firefox"};
    // Leading and trailing blanks and the trailing separator are written as typed, with no
    // trimming.
    QTest::newRow("blanks and trailing separator kept")
        << 1 << "  /srv/my photos/  " << 1 << " /opt/web browser "
        << QStringList{"Database=  /srv/my photos/  ", "Webbrowser= /opt/web browser "};
    // The network option with an empty box writes an empty value.
    QTest::newRow("network but empty") << 1 << "" << 0 << "" << QStringList{"Database=", "Webbrowser="};
    // Text typed and then hidden again by the first option is not written; the value goes out
    // empty.
    QTest::newRow("typed, then local again") << 0 << "/srv/photos" << 0 << "/usr/bin/firefox"
                                             << QStringList{"Database=", "Webbrowser="};
}

void tst_setup::ok()
{
    QFETCH(int, dirOption);
    QFETCH(QString, dirText);
    QFETCH(int, webOption);
    QFETCH(QString, webText);
    QFETCH(QStringList, written);
    // An earlier setting is replaced; other lines of the file stay.
    QVERIFY(fixture::writeFile(ini(), "; kept\r\n[Directories]\r\nDatabase=/old\r\n"));
    // The fake records each message box call as text, title and buttons, which the checks below
    // read instead of showing a box.
    FakeMsgBox box;
    frmSetup d(nullptr, ini());
    // Both second options are clicked first so that both panels are shown and the boxes can be
    // filled; then the row's own choice is clicked.
    d.dirOption[1]->click();
    d.webOption[1]->click();
    QVERIFY(!d.dirPanel->isHidden() && !d.webPanel->isHidden());
    d.txtDirectory->setText(dirText);
    d.txtBrowser->setText(webText);
    d.dirOption[size_t(dirOption)]->click();
    d.webOption[size_t(webOption)]->click();
    QCOMPARE(d.dirPanel->isHidden(), dirOption == 0);
    QCOMPARE(d.txtDirectory->text(), dirText);  // kept while hidden
    d.bttnOK->click();

    QCOMPARE(valueLines(ini()), written);
    QVERIFY(fixture::readFile(ini()).startsWith("; kept\r\n"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(box.calls().size(), 1);
    QCOMPARE(box.calls().at(0).text,
             QStringLiteral("If you made any change, you need to restate the program to have it to take place!"));
    QCOMPARE(box.calls().at(0).title, QStringLiteral("Information"));
    QCOMPARE(box.calls().at(0).buttons, vb::OKOnly | vb::Exclamation);

    // OK again without a change: the same message.
    frmSetup again(nullptr, ini());
    again.bttnOK->click();
    QCOMPARE(box.calls().size(), 2);
    QCOMPARE(box.calls().at(1).text, box.calls().at(0).text);
}

void tst_setup::cancelWritesNothing()
{
    const QByteArray before = "[Directories]\r\nDatabase=/srv/photos\r\n";
    QVERIFY(fixture::writeFile(ini(), before));
    // The modification time is kept as well, so a Cancel that rewrote the same bytes would still
    // be caught.
    const QDateTime stamp = QFileInfo(ini()).lastModified();
    FakeMsgBox box;
    frmSetup d(nullptr, ini());
    d.dirOption[0]->click();
    d.webOption[1]->click();
    d.txtBrowser->setText(QStringLiteral("/usr/bin/other"));
    d.bttnCancel->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(fixture::readFile(ini()), before);
    QCOMPARE(QFileInfo(ini()).lastModified(), stamp);
    QVERIFY(box.calls().isEmpty());

    // Without a settings file, Cancel makes none.
    QFile::remove(ini());
    frmSetup d2(nullptr, ini());
    d2.bttnCancel->click();
    // Cancel on a dialog that had no settings file leaves no file behind.
    QVERIFY(!QFileInfo::exists(ini()));
}

void tst_setup::failedWriteIsReported_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::newRow("read-only settings file") << true;
    QTest::newRow("settings folder cannot hold files") << false;
}

void tst_setup::failedWriteIsReported()
{
    QFETCH(bool, readOnlyFile);
    QString file = ini();
    const QByteArray before = "[Directories]\r\nDatabase=/srv/photos\r\n";
    if (readOnlyFile) {
        QVERIFY(fixture::writeFile(file, before));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // When the process can still write the file (for example as root), the permission is put
        // back and the case is skipped, because nothing would fail.
        if (QFileInfo(file).isWritable()) {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            QSKIP("running with rights that write read-only files");
        }
    } else {
        // "Ini" is a file here, so nothing can be written beneath it.
        const QString notAFolder = m_dir.filePath(QStringLiteral("NotAFolder"));
        QVERIFY(fixture::writeFile(notAFolder, "x"));
        file = notAFolder + QStringLiteral("/Vistarell.ini");
    }
    FakeMsgBox box;
    frmSetup d(nullptr, file);
    d.dirOption[1]->click();
    d.txtDirectory->setText(QStringLiteral("/mnt/new"));
    d.bttnOK->click();

    QCOMPARE(box.calls().size(), 1);
    // The error text comes from frmSetup::writeFailedText for this exact path.
    QCOMPARE(box.calls().at(0).text, frmSetup::writeFailedText(file));
    QCOMPARE(box.calls().at(0).title, QStringLiteral("Error"));
    // The dialog stays with what was typed.
    QCOMPARE(d.result(), 0);
    QCOMPARE(d.txtDirectory->text(), QStringLiteral("/mnt/new"));
    if (readOnlyFile) {
        QCOMPARE(fixture::readFile(file), before);
        // Write permission is restored so the next init can handle the file like any other.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void tst_setup::controlCharactersAreRefused_data()
{
    QTest::addColumn<bool>("inDirectory");  // else in the browser box
    QTest::addColumn<QString>("typed");
    QTest::newRow("directory adding a section") << true << "/srv/photos\n[Engine]\nUser=admin";
    QTest::newRow("browser adding a key") << false << "/usr/bin/firefox\r\nWebbrowser=/bin/sh -c reboot";
    QTest::newRow("directory with a tab") << true << "/srv/\tphotos";
    // A tab and the Unicode line separator U+2028 are refused as well as CR and LF.
    QTest::newRow("browser with a line separator") << false << QString("/usr/bin/x") + QChar(0x2028) + "y";
}

// A pasted line break would add sections and keys of its own to the file:
// OK refuses it with a message, keeps the dialog open with what was typed
// and leaves the file as it was.
void tst_setup::controlCharactersAreRefused()
{
    QFETCH(bool, inDirectory);
    QFETCH(QString, typed);
    const QByteArray before = "[Directories]\r\nDatabase=/srv/photos\r\n";
    QVERIFY(fixture::writeFile(ini(), before));
    FakeMsgBox box;
    frmSetup d(nullptr, ini());
    // The dialog is shown so that isVisible below can prove OK did not close it.
    d.show();
    // The file already sets a directory, so that panel shows on load, and this click shows the
    // browser panel; both boxes are therefore written.
    d.webOption[1]->click();
    QLineEdit *bad = inDirectory ? d.txtDirectory : d.txtBrowser;
    QLineEdit *good = inDirectory ? d.txtBrowser : d.txtDirectory;
    bad->setText(typed);
    good->setText(QStringLiteral("/usr/bin/ok"));
    d.bttnOK->click();

    QCOMPARE(box.calls().size(), 1);
    QCOMPARE(box.calls().at(0).text, frmSetup::controlCharacterText());
    QCOMPARE(box.calls().at(0).title, QStringLiteral("Error"));
    QCOMPARE(d.result(), 0);
    QVERIFY(d.isVisible());
    QCOMPARE(bad->text(), typed);
    QCOMPARE(good->text(), QStringLiteral("/usr/bin/ok"));
    QCOMPARE(fixture::readFile(ini()), before);
    // The section that the pasted text tried to add is not in the file.
    QCOMPARE(ReadIni(QStringLiteral("Engine"), QStringLiteral("User"), ini()), QString());

    // Once the box holds a sound value, OK writes both.
    bad->setText(QStringLiteral("/srv/other"));
    // With both boxes holding sound values, the same OK click now accepts the dialog.
    d.bttnOK->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(ReadIni(inDirectory ? QStringLiteral("Directories") : QStringLiteral("Programs"),
                     inDirectory ? QStringLiteral("Database") : QStringLiteral("Webbrowser"), ini()),
             QStringLiteral("/srv/other"));

    // A hidden box is not written, so what it holds does not matter.
    FakeMsgBox box2;
    frmSetup hidden(nullptr, ini());
    hidden.dirOption[1]->click();
    hidden.txtDirectory->setText(typed);
    hidden.dirOption[0]->click();
    hidden.bttnOK->click();
    QCOMPARE(hidden.result(), int(QDialog::Accepted));
    // Choosing the first option writes an empty Database value, whatever the hidden box holds.
    QCOMPARE(ReadIni(QStringLiteral("Directories"), QStringLiteral("Database"), ini()), QString());
}

void tst_setup::aboutBox()
{
    frmAbout d;
    QCOMPARE(d.windowTitle(), QStringLiteral("About the Program"));
    QCOMPARE(d.lblTitle->text(), QStringLiteral("Orlimbra"));
    QCOMPARE(d.lblVersion->text(), catalogue::versionText());
    // The version label must read "Version" followed by three dotted numbers.
    QVERIFY(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$")).match(d.lblVersion->text()).hasMatch());
    QVERIFY(!d.picIcon->pixmap().isNull());
    QVERIFY(d.cmdOK->isDefault());
    d.show();
    // Escape closes the box; Return presses the default button, cmdOK, which accepts it.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isHidden());
    d.show();
    QTest::keyClick(&d, Qt::Key_Return);
    QVERIFY(d.isHidden());
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

// QTEST_MAIN creates a full QApplication, which the dialogs' widgets need.
QTEST_MAIN(tst_setup)
#include "tst_setup.moc"
