// The music dialog: copies audio files into the music folder and deletes
// them from it.
#pragma once

class QWidget;

// Shows the music dialog modally over its owner; when it closes the play
// list is read afresh from the music folder.
void ShowMusicDialog(QWidget *owner);
