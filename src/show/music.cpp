/*
 * Keeps a play list of the music folder's audio files in the shared globals gMusicList and
 * gMusicIndex and hands its tracks to the media player. RefreshMusicList must fill the list before
 * NextMusicFile returns anything. Within this file, StartMusic and FollowMusicTrack decide when
 * OpenNextMusicFile opens a new track.
 */
#include "show/music.h"

#include "catalogue/globals.h"
#include "platform/filelists.h"
#include "platform/media.h"

#include <QDir>

namespace show {

const char *const kAudioPattern = "*.wav;*.snd;*.mp3;*.au;*.aif;*.aiff;*.aifc;*.asf;*.asx";

}  // namespace show

void RefreshMusicList()
{
    gMusicList.clear();
    if (!gMusicDir.isEmpty())
        gMusicList = QDir(gMusicDir).entryList(FileListBox::splitPattern(QString::fromLatin1(show::kAudioPattern)),
                                               QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString NextMusicFile()
{
    if (gMusicList.isEmpty())
        return {};
    if (gMusicIndex >= gMusicList.size() || gMusicIndex < 0)
        gMusicIndex = 0;
    // The post-increment leaves gMusicIndex on the track after the one returned. With three files,
    // index 2 returns the third and leaves 3, which the check above resets to 0 on the next call.
    return gMusicList.at(gMusicIndex++);
}

bool OpenNextMusicFile(media::MediaPlayer &player)
{
    const QString name = NextMusicFile();
    if (name.isEmpty())
        return false;
    player.open(QDir(gMusicDir).filePath(name));
    return true;
}

void StartMusic(media::MediaPlayer &player)
{
    switch (player.playState()) {
    case media::Paused:
        player.play();
        break;
    case media::NoFile:
    case media::Stopped:
        OpenNextMusicFile(player);
        break;
    default:
        break;
    }
}

void FollowMusicTrack(media::MediaPlayer &player, int OldState, int NewState)
{
    if (gMusicOn && gShowMode != 5 && gShowMode != 9 && OldState == media::Playing && NewState == media::Stopped)
        OpenNextMusicFile(player);
}
