// The show's play list: the music folder's audio files, taken in turn.
#pragma once

#include <QString>
#include <QStringList>

namespace show {

// The audio files the play list and the music dialog list.
extern const char *const kAudioPattern;  // "*.wav;*.snd;..."
QStringList audioNameFilters();

}  // namespace show

// Reads gMusicList afresh: the audio files of gMusicDir, sorted by name.
void RefreshMusicList();

// The file name of the next track of gMusicList, cycling through it, or ""
// when the list is empty.  gMusicIndex wraps to 0 when it has reached or
// passed the end (the list may have shrunk since).
QString NextMusicFile();
