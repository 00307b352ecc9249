// The show's play list: the music folder's audio files, taken in turn.
#pragma once

#include <QString>

namespace media { class MediaPlayer; }

namespace show {

// The audio files the play list and the music dialog list.
extern const char *const kAudioPattern;  // "*.wav;*.snd;..."

}  // namespace show

// Reads gMusicList afresh: the audio files of gMusicDir, sorted by name.
void RefreshMusicList();

// The file name of the next track of gMusicList, cycling through it, or ""
// when the list is empty.  gMusicIndex wraps to 0 when it has reached or
// passed the end (the list may have shrunk since).
QString NextMusicFile();

// Opens the next track of the play list (gMusicDir and NextMusicFile()),
// which starts it playing.  An empty play list opens nothing; returns
// whether a track was opened.
bool OpenNextMusicFile(media::MediaPlayer &player);

// The music start rule of the show's play buttons: a paused track resumes,
// a player with no track open or a stopped one opens the next track, a
// playing one is left alone.
void StartMusic(media::MediaPlayer &player);

// The player's play-state-change rule: while the music is on and a show
// plays (gShowMode neither 5 stopped nor 9 paused), a track that ended
// (Playing -> Stopped) is followed by the next track of the play list.
// Every other change (a stop by Stop Play, a pause) opens nothing.
void FollowMusicTrack(media::MediaPlayer &player, int OldState, int NewState);
