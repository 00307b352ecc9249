// frmMain: the music player's events and the Music menu.
#include "mainwindow/frmMain.h"

#include "show/music.h"

// A track that ends while a show plays is followed by the next one.
void frmMain::Media_PlayStateChange(int OldState, int NewState) { FollowMusicTrack(*Media, OldState, NewState); }

// Music On/Off of the show toolbar.
void frmMain::MusicPlay_Click() { tbarShow_ButtonClick(17); }

// Setup Music of the show toolbar.
void frmMain::MusicSetup_Click() { tbarShow_ButtonClick(19); }
