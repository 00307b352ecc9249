#include "show/frmAudio.h"

#include "show/music.h"

void ShowMusicDialog(QWidget *)
{
    RefreshMusicList();
}
