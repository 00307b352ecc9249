#include "show/music.h"

#include "catalogue/globals.h"

#include <QDir>

namespace show {

const char *const kAudioPattern = "*.wav;*.snd;*.mp3;*.au;*.aif;*.aiff;*.aifc;*.asf;*.asx";

QStringList audioNameFilters() { return QString::fromLatin1(kAudioPattern).split(QLatin1Char(';')); }

}  // namespace show

void RefreshMusicList()
{
    gMusicList.clear();
    if (!gMusicDir.isEmpty())
        gMusicList = QDir(gMusicDir).entryList(show::audioNameFilters(), QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString NextMusicFile()
{
    if (gMusicList.isEmpty())
        return {};
    if (gMusicIndex >= gMusicList.size() || gMusicIndex < 0)
        gMusicIndex = 0;
    return gMusicList.at(gMusicIndex++);
}
