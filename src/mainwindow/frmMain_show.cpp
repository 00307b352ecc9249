// frmMain: the Image Play tab (tab 3): the in-window picture show, its show
// toolbar, the show screen, the position slider and the hand-over to the
// full-screen show.  The rules are show::WindowShow (show/showengine.h).
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/vbinput.h"
#include "show/frmAudio.h"
#include "show/frmPic.h"
#include "show/showengine.h"
#include "show/showwidgets.h"

#include <QAction>
#include <QFrame>
#include <QLabel>

// ShowTab holds the adapters that link the window's record set, show screen, timer and slider to
// show::WindowShow. buildShowTab makes it once, and every handler below reaches the rules through
// m_showTab, so none of them may run before buildShowTab.
struct frmMain::ShowTab {
    ShowTab(frmMain &w)
        : records(*w.Recordset),
          pair(w.picScreen, &w.ImageBufferIndex),
          holders(pair),
          timer(w.Timer1),
          slider(*w.Slider1)
    {
    }
    show::RecordSetRecords records;
    ImagePair pair;
    // holders is built from pair, so pair must stay declared above it, because members are
    // initialised in declaration order.
    show::PairHolders holders;
    show::QtTimer timer;
    show::QtSlider slider;
    // Empty after the constructor until buildShowTab fills it. Declared last, so it is destroyed
    // before the adapters it refers to.
    std::unique_ptr<show::WindowShow> rules;
};

void frmMain::buildShowTab()
{
    QFrame *panel = TabPannel[3];

    // The show screen: each picture is fitted into it.
    picScreen = new QWidget(panel);
    picScreen->setObjectName(QStringLiteral("picScreen"));
    picScreen->setGeometry(twRect(600, 360, 11175, 8295));
    setBackColour(picScreen, Qt::black);

    Slider1 = new ShowSlider(panel);
    Slider1->setGeometry(twRect(600, 8760, 11175, 375));
    // The slider's press and release pass fixed arguments; the handlers ignore them and only tell
    // the rules that a drag began or ended.
    connect(Slider1, &ShowSlider::mouseDown, this, [this] { Slider1_MouseDown(1, 0, 0, 0); });
    connect(Slider1, &ShowSlider::mouseUp, this, [this] { Slider1_MouseUp(1, 0, 0, 0); });

    tbarShow = new ShowToolbar(ShowToolbar::Kind::MainWindow, [this](int index) { tbarShow_ButtonClick(index); },
                               panel);
    tbarShow->setGeometry(twRect(5400, 9240, 6375, 435));

    // The title, with its shadow behind it.
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(QStringLiteral("Photo Image Show"), panel);
        l->setObjectName(QStringLiteral("lblShow%1").arg(i));
        l->setFont(arialFont(14, true, true));
        l->setGeometry(twRect(600 + (i == 0 ? 30 : 0), 9240 + (i == 0 ? 30 : 0), 4575, 435));
        setTextColour(l, i == 0 ? vbColor(0x808080) : vbColor(0x800000));
        lblShow[size_t(i)] = l;
    }
    // Label 0 sits 30 twips right of and below label 1 and is grey, so it reads as the shadow;
    // raising label 1 keeps the dark red title in front of it.
    lblShow[1]->raise();

    // Made only here: ShowTab's constructor reads picScreen, Slider1, Timer1 and the record set,
    // so those must already exist.
    m_showTab = std::make_shared<ShowTab>(*this);
    show::WindowShow::Hooks hooks;
    // The full-screen show gets the same record set, slider and media as the window's show.
    hooks.openFullScreen = [this] {
        frmPic pic(*Recordset, *Slider1, *Media, this);
        pic.runModal();
    };
    hooks.setMusicChecked = [this](bool on) { MusicPlay->setChecked(on); };
    hooks.musicDialog = [this] { ShowMusicDialog(this); };
    m_showTab->rules = std::make_unique<show::WindowShow>(
        show::ShowParts{m_showTab->records, m_showTab->holders, m_showTab->timer, m_showTab->slider, *Media,
                        *tbarShow},
        std::move(hooks));

    // A coarse timer would let the gaps between pictures wander by 5%.
    Timer1.setTimerType(Qt::PreciseTimer);
    // Connected after rules exists, so a tick always finds the rules to forward to.
    connect(&Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

StretchImage *frmMain::PictureShow(int index) const { return m_showTab->pair.holder(index); }

void frmMain::tbarShow_ButtonClick(int index) { m_showTab->rules->ButtonClick(index); }

void frmMain::Timer1_Timer() { m_showTab->rules->Tick(); }

void frmMain::ShowPlayImage() { m_showTab->rules->ShowPicture(); }

void frmMain::StopPlay() { m_showTab->rules->Stop(); }

// button is passed by reference, so the rules can write a value back to the caller.
void frmMain::StepPlay(int &button) { m_showTab->rules->Step(button); }

void frmMain::Slider1_MouseDown(int, int, int, int) { m_showTab->rules->SliderMouseDown(); }

void frmMain::Slider1_MouseUp(int, int, int, int) { m_showTab->rules->SliderMouseUp(); }
