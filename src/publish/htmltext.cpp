/*
 * Turns text into page-ready ASCII bytes and file URLs, and formats record dates and times for
 * display. appendHtmlText writes escapes and numeric character references straight into a
 * preallocated tail of the output, and HtmlText wraps it for a fresh array. GeneralDateText reads
 * a database date value and formats the day through the locale, caching the last day per thread.
 * When the time is not midnight it appends it through TimeText, which writes common hour, minute,
 * second and AM/PM formats itself and hands any other format to QLocale.
 */
#include "publish/htmltext.h"

#include "catalogue/helpers.h"
#include "platform/db.h"

#include <QDateTime>
#include <QUrl>

#include <charconv>
#include <cstring>

namespace publish {

void appendHtmlText(QByteArray &out, const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    if (n == 0)
        return;
    // Room for the longest form of every character ("&#1114111;" is 10
    // bytes); the unused tail is cut off at the end.
    const qsizetype start = out.size();
    // n counts UTF-16 units; a surrogate pair is two units yet gives at most 10 bytes, so n * 10
    // is always enough.
    out.resize(start + n * 10);
    // d is taken only after the resize, since the resize may move the data.
    char *d = out.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case u'&': std::memcpy(d, "&amp;", 5); d += 5; break;
            case u'<': std::memcpy(d, "&lt;", 4); d += 4; break;
            case u'>': std::memcpy(d, "&gt;", 4); d += 4; break;
            case u'"': std::memcpy(d, "&quot;", 6); d += 6; break;
            // Every other ASCII character, control characters and the apostrophe included, is
            // copied as it is.
            default: *d++ = char(c); break;
            }
            continue;
        }
        char32_t code = c;
        // A high surrogate followed by a low one is joined and the low half skipped: U+D83D U+DE00
        // gives 0x1F600, written "&#128512;".
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(c, p[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;  // a lone half of a pair
        }
        *d++ = '&';
        *d++ = '#';
        // The largest code, 1114111, has 7 digits, so 8 bytes of room always suffice.
        d = std::to_chars(d, d + 8, unsigned(code)).ptr;
        *d++ = ';';
    }
    // Cuts the array back to the bytes actually written.
    out.resize(d - out.data());
}

QByteArray HtmlText(const QString &text)
{
    QByteArray out;
    // Only a guess for mostly-ASCII text; appendHtmlText resizes as it needs.
    out.reserve(text.size() + 16);
    appendHtmlText(out, text);
    return out;
}

QByteArray FileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded);
}

QString GeneralDateText(const QVariant &value)
{
    // Invalid or Null values give a null QString, which shows as "".
    if (!value.isValid() || value.isNull())
        return QString();
    QDate date;
    QTime time;
    // splitDbDate is tried first, then fromDbDate; a value neither can read comes back as its own
    // text.
    if (!db::splitDbDate(value.toString(), &date, &time)) {
        const QDateTime dt = db::fromDbDate(value);
        if (!dt.isValid())
            return value.toString();
        date = dt.date();
        time = dt.time();
    }
    // The formats are the machine's, read once.
    static const QString dateFmt = DisplayDateFormat();
    static const QString timeFmt = DisplayTimeFormat();
    // The default locale at the first call, kept for every later call.
    static const QLocale locale;
    // Records in a row often share their day.
    thread_local QDate lastDate;
    thread_local QString lastText;
    // The isNull test forces the first call on a thread to format, even when the date equals the
    // default-constructed lastDate.
    if (date != lastDate || lastText.isNull()) {
        lastText = locale.toString(date, dateFmt);
        lastDate = date;
    }
    QString text = lastText;
    // Only exactly 00:00 leaves out the time; 10:05 gives the date, a space, then the time.
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + TimeText(time, timeFmt, locale);
    return text;
}

QString TimeText(QTime time, const QString &format, const QLocale &locale)
{
    // The usual formats (hours, minutes, seconds, AM/PM and punctuation)
    // are written here: the locale's general formatter is far dearer, and a
    // report calls this once a row.  Anything else goes to the locale.
    const qsizetype n = format.size();
    // The fast path writes the digits '0' to '9', so a locale with other digits goes straight to
    // QLocale.
    if (locale.zeroDigit() != QLatin1String("0"))
        return locale.toString(time, format);
    // Any a or A marker makes h count in 12-hour form for the whole format.
    bool ap = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = format[i].unicode();
        if (c == u'a' || c == u'A') {
            ap = true;
            const char16_t next = i + 1 < n ? format[i + 1].unicode() : 0;
            if (next == u'p' || next == u'P') {
                // A mixed pair such as "aP" or "Ap" goes to the locale; "ap" and "AP" stay here.
                if ((c == u'a') != (next == u'p'))
                    return locale.toString(time, format);
                ++i;
            }
        } else if (QChar::isLetter(c) ? !(c == u'h' || c == u'H' || c == u'm' || c == u's') : c == u'\'') {
            return locale.toString(time, format);
        } else if (c > 0x7f) {
            return locale.toString(time, format);
        }
    }
    QString out;
    out.reserve(n + 8);
    const auto two = [&out](int v) {
        out += QLatin1Char(char('0' + v / 10));
        out += QLatin1Char(char('0' + v % 10));
    };
    const auto some = [&out, &two](int v) {
        if (v < 10)
            out += QLatin1Char(char('0' + v));
        else
            two(v);
    };
    for (qsizetype i = 0; i < n;) {
        const char16_t c = format[i].unicode();
        // run is the length of the stretch of one character: "hh" gives 2, so h is written with
        // two digits.
        qsizetype run = 1;
        while (i + run < n && format[i + run].unicode() == c)
            ++run;
        switch (c) {
        case u'h':
        case u'H': {
            // "hhh" and longer go to the locale.
            if (run > 2)
                return locale.toString(time, format);
            int h = time.hour();
            if (c == u'h' && ap)
                h = h % 12 == 0 ? 12 : h % 12;
            run == 2 ? two(h) : some(h);
            break;
        }
        case u'm':
        case u's': {
            if (run > 2)
                return locale.toString(time, format);
            const int v = c == u'm' ? time.minute() : time.second();
            run == 2 ? two(v) : some(v);
            break;
        }
        case u'a':
        case u'A': {
            // One marker for an "a", "A", "ap" or "AP": amText before noon, else pmText, cased
            // after the first letter.
            const QString t = time.hour() < 12 ? locale.amText() : locale.pmText();
            out += c == u'A' ? t.toUpper() : t.toLower();
            // run is reset because "aa" would count as one run of 2; here each a writes its own
            // marker unless a p follows.
            run = 1;
            if (i + 1 < n && (format[i + 1].unicode() == u'p' || format[i + 1].unicode() == u'P'))
                run = 2;
            break;
        }
        default:
            // Spaces and punctuation are copied a whole run at a time.
            out.append(format.constData() + i, run);
            break;
        }
        i += run;
    }
    return out;
}

}  // namespace publish
