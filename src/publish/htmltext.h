// Text as the pages write it: values escaped for HTML, characters outside
// ASCII as numeric character references, links to stored files as file
// URLs, percent-encoded, and dates and times as the machine shows them.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>

namespace publish {

// Text for a page: &, <, > and " escaped, characters outside ASCII as
// numeric character references; the result is plain ASCII.
QByteArray HtmlText(const QString &text);
void appendHtmlText(QByteArray &out, const QString &text);

// A file:// URL of a local file, percent-encoded where the path needs it.
QByteArray FileUrl(const QString &path);

// A record's creation date as the pages show it: the short date, followed
// by the time when it is not midnight; "" for Null.
QString GeneralDateText(const QVariant &value);

// A time in a time format, as QLocale::toString(time, format) writes it.
QString TimeText(QTime time, const QString &format, const QLocale &locale);

}  // namespace publish
