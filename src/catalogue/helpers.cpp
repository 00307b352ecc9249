#include "helpers.h"

#include "workdb.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

QString PadLeftZeros(const QVariant &value, int width)
{
    const QString text = value.isNull() ? QString() : value.toString();
    const int n = width - int(text.size());
    return n > 0 ? QString(n, QLatin1Char('0')) + text : text;
}

QString EscapeQuotes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

namespace {

// Order of day, month and year in the machine's short date format, as a
// text such as "MDY" or "DMY".
QString shortDateOrder()
{
    // The C/POSIX locale (a plain command-line start) reads numeric dates
    // month first, as its own short date (%x, "%m/%d/%y") writes them and
    // the engine's date literals are.  (It shows dates with the month's
    // name, "6 Sep 2003", which is never ambiguous.)
    if (QLocale().language() == QLocale::C)
        return QStringLiteral("MDY");
    const QString f = QLocale().dateFormat(QLocale::ShortFormat);
    struct P { qsizetype pos; QChar c; };
    P parts[3] = {{f.indexOf(QLatin1Char('d')), QLatin1Char('D')},
                  {f.indexOf(QLatin1Char('M')), QLatin1Char('M')},
                  {f.indexOf(QLatin1Char('y')), QLatin1Char('Y')}};
    for (const P &p : parts)
        if (p.pos < 0)
            return QStringLiteral("MDY");
    std::sort(std::begin(parts), std::end(parts), [](const P &a, const P &b) { return a.pos < b.pos; });
    return QString(parts[0].c) + parts[1].c + parts[2].c;
}

int fullYear(int y, int digits)
{
    if (digits > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;  // two-digit years as the old engine read them
}

// Day, month and year as numbers with "/", "." or "-" between them, and an
// optional time: the year first (four digits) in ISO order, otherwise in the
// machine's short date order.  A day above 12 where the month should stand
// cannot be a month: the two are read the other way round (13/01/2005 is the
// 13th of January wherever the month comes first).
QDateTime parseNumericDate(const QString &text, bool *hasTime)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{1,4})[/.\-](\d{1,2})[/.\-](\d{1,4})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    int day = 0, month = 0, year = 0;
    if (a.size() == 4) {  // ISO order whatever the machine says
        year = a.toInt();
        month = b.toInt();
        day = c.toInt();
        if (c.size() > 2)
            return {};
    } else {
        const QString order = shortDateOrder();
        const QString fields[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const int v = fields[i].toInt();
            switch (order.at(i).unicode()) {
            case 'D': if (fields[i].size() > 2) return {}; day = v; break;
            case 'M': if (fields[i].size() > 2) return {}; month = v; break;
            default: year = fullYear(v, int(fields[i].size())); break;
            }
        }
        if (month > 12 && day >= 1 && day <= 12)
            std::swap(day, month);
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    QTime time(0, 0, 0);
    if (m.capturedLength(4) > 0) {
        int h = m.captured(4).toInt();
        const int min = m.captured(5).toInt();
        const int sec = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        const QString ampm = m.captured(7).toUpper();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return {};
            h = (h % 12) + (ampm == QLatin1String("PM") ? 12 : 0);
        }
        time = QTime(h, min, sec);
        if (!time.isValid())
            return {};
        if (hasTime)
            *hasTime = true;
    }
    return QDateTime(date, time);
}

// A date as the program shows it (the grid, the form view and the list
// pages: DisplayDateFormat, then DisplayTimeFormat unless it is midnight),
// or in the machine's own short or long date and time formats: month
// names, the machine's digits and its AM/PM texts as it writes them.
QDateTime parseShownDate(const QString &text, bool *hasTime)
{
    const QLocale locale;
    const QString dates[] = {DisplayDateFormat(), locale.dateFormat(QLocale::ShortFormat),
                             locale.dateFormat(QLocale::LongFormat)};
    const QString times[] = {DisplayTimeFormat(), locale.timeFormat(QLocale::ShortFormat)};
    for (const QString &d : dates) {
        const QDate date = locale.toDate(text, d);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    for (const QString &d : dates)
        for (const QString &t : times) {
            const QDateTime dt = locale.toDateTime(text, d + QLatin1Char(' ') + t);
            if (dt.isValid()) {
                if (hasTime)
                    *hasTime = true;
                return QDateTime(dt.date(), dt.time());
            }
        }
    return {};
}

}  // namespace

QDateTime ParseUserDate(const QString &input, bool *hasTime)
{
    if (hasTime)
        *hasTime = false;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    const QDateTime numeric = parseNumericDate(text, hasTime);
    return numeric.isValid() ? numeric : parseShownDate(text, hasTime);
}

bool IsValidDate(const QString &text)
{
    if (text.isEmpty())
        return true;
    return ParseUserDate(text).isValid();
}

QString OperatorText(int &code)
{
    code %= 5;  // C++ keeps the sign of the dividend, as wanted
    static const char *const ops[5] = {"=", "<", "<=", ">", ">="};
    return code < 0 ? QString() : QString::fromLatin1(ops[code]);
}

int ListIndexOf(const QStringList &list, const QString &value)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i) == value)
            return i;
    return -1;
}

qint64 NextPhotoID()
{
    db::Database d = catalogue::openWorkDb();
    const QVariant id = d.scalar(QStringLiteral("SELECT Max(tblPhotos.PhotoID) As ID FROM tblPhotos"));
    return id.isValid() ? id.toLongLong() + 1 : 1;
}

QString FileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString DisplayDateFormat()
{
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString DisplayTimeFormat()
{
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    f.replace(zone, QStringLiteral(" "));
    return f.trimmed();
}
