/*
 * Qt Test cases for the catalogue's small helpers: zero padding, quote doubling, operator codes,
 * list lookup, file extensions, reading dates typed by the user, and the next photo ID. Most cases
 * are data-driven: each *_data slot adds named rows of columns, Qt Test runs the matching slot
 * once per row, and that slot reads the row back with QFETCH. The date cases set the default
 * QLocale per row, and cleanup puts the C locale back so no locale carries into later slots. The
 * photo ID case starts a fixture program folder and writes rows into the main database before
 * asking again.
 */
#include "catalogue/globals.h"
#include "catalogue/helpers.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QLocale>
#include <QTest>

class tst_helpers : public QObject {
    Q_OBJECT
private slots:
    // Without this reset, the last locale set by userDates or displayedDatesReadBack would stay
    // the default for every slot after it.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void padLeftZeros_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7") << QVariant(7) << 4 << "0007";
        QTest::newRow("five digits unchanged") << QVariant(12345) << 4 << "12345";
        QTest::newRow("zero") << QVariant(0) << 4 << "0000";
        // The minus sign counts as one of the width's characters and the zeros go before it, so -7
        // at width 4 gives "00-7", not "-007".
        QTest::newRow("minus sign padded") << QVariant(-7) << 4 << "00-7";
        // A null QVariant pads like empty text and gives only zeros.
        QTest::newRow("empty") << QVariant() << 4 << "0000";
        // A width of zero, or any width below the text's length, leaves the value as it is.
        QTest::newRow("width zero") << QVariant(3) << 0 << "3";
    }
    void padLeftZeros()
    {
        QFETCH(QVariant, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(PadLeftZeros(value, width), expected);
    }

    void escapeQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each straight apostrophe is doubled, the way SQL string literals escape a quote.
        QTest::newRow("two") << "O'Brien's" << "O''Brien''s";
        QTest::newRow("single") << "'" << "''";
        QTest::newRow("none") << "Beach" << "Beach";
        QTest::newRow("empty") << "" << "";
        // Only U+0027 is doubled; the typographic apostrophe U+2019 passes through untouched.
        QTest::newRow("typographic kept") << QString::fromUtf8("O’Brien") << QString::fromUtf8("O’Brien");
    }
    void escapeQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EscapeQuotes(text), expected);
    }

    void operatorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("after");
        QTest::newRow("4") << 4 << ">=" << 4;
        // Codes wrap modulo 5: 5 becomes 0 and gives "=", and the call writes 0 back into the
        // variable.
        QTest::newRow("5 wraps") << 5 << "=" << 0;
        // 7 wraps to 7 mod 5 = 2, which gives "<=".
        QTest::newRow("7") << 7 << "<=" << 2;
        // Negative codes other than -5 give empty text and are left unchanged; -5 wraps to 0 like
        // 5.
        QTest::newRow("-1") << -1 << "" << -1;
        QTest::newRow("-3") << -3 << "" << -3;
        QTest::newRow("-5") << -5 << "=" << 0;
    }
    void operatorText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, after);
        QCOMPARE(OperatorText(code), text);
        // OperatorText takes its argument by reference, so this checks the code value it leaves
        // behind.
        QCOMPARE(code, after);
    }

    void listIndexOf()
    {
        const QStringList l{"a.jpg", "b.jpg", "b.jpg"};
        // With duplicates the first index is returned, and the match is case-sensitive.
        QCOMPARE(ListIndexOf(l, "b.jpg"), 1);
        QCOMPARE(ListIndexOf(l, "B.JPG"), -1);
        QCOMPARE(ListIndexOf({}, "a.jpg"), -1);
    }

    void fileExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::newRow("plain") << "holiday.jpg" << "jpg";
        // The extension is everything after the first dot, not the last, so "a.b.jpg" gives
        // "b.jpg".
        QTest::newRow("first dot") << "a.b.jpg" << "b.jpg";
        QTest::newRow("none") << "readme" << "";
        // A name ending in a dot has an empty extension, and the case of the letters is kept as
        // written.
        QTest::newRow("trailing dot") << "name." << "";
        QTest::newRow("upper") << "IMG.JPG" << "JPG";
    }
    void fileExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QCOMPARE(FileExtension(name), ext);
    }

    // The same text is a different day under day-first and month-first
    // machines; it is never read the other way round.
    void userDates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // A default-constructed QDateTime is invalid and marks text that must not read as a date.
        const QDateTime none;
        QTest::newRow("US month first") << "en_US" << "2/3/2003" << QDateTime(QDate(2003, 2, 3), QTime(0, 0));
        QTest::newRow("UK day first") << "en_GB" << "2/3/2003" << QDateTime(QDate(2003, 3, 2), QTime(0, 0));
        QTest::newRow("German dots") << "de_DE" << "3.2.2003" << QDateTime(QDate(2003, 2, 3), QTime(0, 0));
        QTest::newRow("with time") << "en_US" << "2/3/2003 14:05" << QDateTime(QDate(2003, 2, 3), QTime(14, 5));
        QTest::newRow("am pm") << "en_US" << "2/3/2003 2:05:09 PM" << QDateTime(QDate(2003, 2, 3), QTime(14, 5, 9));
        QTest::newRow("two-digit year") << "en_US" << "2/3/03" << QDateTime(QDate(2003, 2, 3), QTime(0, 0));
        // Two-digit years: 03 reads as 2003 and 97 as 1997.
        QTest::newRow("two-digit 1900s") << "en_US" << "2/3/97" << QDateTime(QDate(1997, 2, 3), QTime(0, 0));
        QTest::newRow("C locale month first") << "C" << "2/3/2003" << QDateTime(QDate(2003, 2, 3), QTime(0, 0));
        // A first number that cannot be a month makes the day first.
        QTest::newRow("C locale 13 is a day") << "C" << "13/01/2005" << QDateTime(QDate(2005, 1, 13), QTime(0, 0));
        QTest::newRow("US 13 is a day") << "en_US" << "13/2/2003" << QDateTime(QDate(2003, 2, 13), QTime(0, 0));
        QTest::newRow("UK 13 is a day anyway") << "en_GB" << "13/2/2003" << QDateTime(QDate(2003, 2, 13), QTime(0, 0));
        // Under en_GB the second number, 13, cannot be a month, so it is read as the day: 13
        // February.
        QTest::newRow("UK second 13 is a day") << "en_GB" << "2/13/2003" << QDateTime(QDate(2003, 2, 13), QTime(0, 0));
        // Neither number fits a month, so there is no date at all.
        QTest::newRow("no 13th month either way") << "en_US" << "13/13/2003" << none;
        // ISO year-month-day text reads the same whatever the locale.
        QTest::newRow("ISO anywhere") << "en_GB" << "2003-02-03" << QDateTime(QDate(2003, 2, 3), QTime(0, 0));
        QTest::newRow("ISO with time") << "de_DE" << "2003-07-14 13:45:10" << QDateTime(QDate(2003, 7, 14), QTime(13, 45, 10));
        QTest::newRow("ISO T time") << "en_US" << "2003-07-14T13:45" << QDateTime(QDate(2003, 7, 14), QTime(13, 45));
        // What the grid and the lists show under the C locale.
        QTest::newRow("C display") << "C" << "6 Sep 2003" << QDateTime(QDate(2003, 9, 6), QTime(0, 0));
        QTest::newRow("C display with time") << "C" << "14 Jul 2003 13:45:10" << QDateTime(QDate(2003, 7, 14), QTime(13, 45, 10));
        QTest::newRow("C display no month name") << "C" << "6 Sepp 2003" << none;
        // A day past the month's end is refused rather than rolled into the next month.
        QTest::newRow("C display no 31 Sep") << "C" << "31 Sep 2003" << none;
        QTest::newRow("not a date") << "en_US" << "yesterday" << none;
        QTest::newRow("bad day") << "en_US" << "2/30/2003" << none;
        QTest::newRow("bad hour") << "en_US" << "2/3/2003 25:00" << none;
    }
    void userDates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(ParseUserDate(text), expected);
        // IsValidDate must agree with ParseUserDate: it is true exactly when the parse gives a
        // valid QDateTime.
        QCOMPARE(IsValidDate(text), expected.isValid());
    }

    // Empty text counts as a valid date, unlike the unreadable rows above.
    void emptyDateIsValid() { QVERIFY(IsValidDate(QString())); }

    // Every date the program shows, as the grid, the form view and the list
    // pages write it (the short date with a four-digit year, and the time
    // with seconds when it is not midnight), reads back as the same date in
    // the locale it was shown in.
    void displayedDatesReadBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("shown");
        // Fourteen locales times four moments make 56 rows.
        const QStringList locales = {"C", "en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "ru_RU",
                                     "ja_JP", "zh_CN", "ko_KR", "hu_HU", "fi_FI", "pt_BR", "ar_EG"};
        // The moments cover a plain midnight, an afternoon time with seconds, a 1925 date just
        // past midnight, and day 13, which cannot be a month.
        const QList<QDateTime> moments = {QDateTime(QDate(2003, 9, 6), QTime(0, 0)),
                                          QDateTime(QDate(2003, 7, 14), QTime(13, 45, 10)),
                                          QDateTime(QDate(1925, 12, 31), QTime(0, 5, 0)),
                                          QDateTime(QDate(2005, 1, 13), QTime(9, 1, 2))};
        for (const QString &l : locales)
            for (const QDateTime &m : moments)
                QTest::addRow("%s %s", qPrintable(l), qPrintable(m.toString(Qt::ISODate))) << l << m;
    }
    void displayedDatesReadBack()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, shown);
        QLocale::setDefault(QLocale(locale));
        // A default-constructed QLocale takes the default set just above.
        const QLocale here;
        QString text = here.toString(shown.date(), DisplayDateFormat());
        // As on screen, midnight shows the date alone, so "6 Sep 2003"-style text must read back
        // as 00:00.
        if (shown.time() != QTime(0, 0))
            text += QLatin1Char(' ') + here.toString(shown.time(), DisplayTimeFormat());
        // QVERIFY2 prints the displayed text when the check fails.
        QVERIFY2(IsValidDate(text), qPrintable(text));
        QCOMPARE(ParseUserDate(text), shown);
    }

    void nextPhotoId()
    {
        fixture::ProgramFolder pf;
        // startUp has to succeed before NextPhotoID or gMainDb is used.
        QVERIFY(pf.startUp());
        // With no photos yet, numbering starts at 1.
        QCOMPARE(NextPhotoID(), qint64(1));
        db::Database cat(gMainDb);
        cat.exec("INSERT INTO tblPhotos (PhotoID, ImageType) VALUES (3, 'jpg'), (9, 'bmp')");
        // The next ID is one past the highest (9 + 1 = 10), not the row count plus one, and no gap
        // below 9 is reused.
        QCOMPARE(NextPhotoID(), qint64(10));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(tst_helpers)
#include "tst_helpers.moc"
