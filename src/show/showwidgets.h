// The show's widgets and the links between the show rules and real
// objects: the 20-button show toolbar, the position slider, and adapters of
// the record set, a picture pair, a timer and a slider to the interfaces of
// showengine.h.
#pragma once

#include "show/showengine.h"
#include "show/showtoolbar.h"

#include <QIcon>
#include <QSlider>
#include <QToolBar>

#include <array>
#include <functional>

class QAction;
class QTimer;
class ImagePair;

namespace db {
class RecordSet;
}

// Picture 1 to 12 of the show toolbars; an empty icon for any other number.
QIcon showToolbarIcon(int picture);

// A show toolbar: 20 buttons with the show's pictures; the tooltips are the
// main window's or the full-screen window's.  A click on an enabled button
// calls the handler with its index.
class ShowToolbar : public QToolBar, public show::Toolbar {
    Q_OBJECT
public:
    enum class Kind { MainWindow, FullScreen };
    ShowToolbar(Kind kind, std::function<void(int)> buttonClick, QWidget *parent = nullptr);

    // The button collection: 1 to 20, nullptr outside.
    QAction *button(int index) const;

    bool enabled(int index) const override;
    void setEnabled(int index, bool on) override;
    int picture(int index) const override;
    void setPicture(int index, int picture) override;
    using QToolBar::setEnabled;

private:
    std::array<QAction *, show::kShowButtons> m_buttons{};
    std::array<int, show::kShowButtons> m_pictures{};
};

// The position slider.  A click beside the handle moves the handle there at
// once (rather than a page at a time), and mouseDown/mouseUp report the
// press and the release after the value has followed the mouse.
class ShowSlider : public QSlider {
    Q_OBJECT
public:
    explicit ShowSlider(QWidget *parent = nullptr);

signals:
    void mouseDown();
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

namespace show {

// The current record set of the main window.
class RecordSetRecords : public Records {
public:
    explicit RecordSetRecords(db::RecordSet &rs) : m_rs(rs) {}
    int recordCount() const override;
    bool bof() const override;
    bool eof() const override;
    int absolutePosition() const override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void moveTo(int position) override;
    QString picturePath() const override;
    QString picturePathAt(int position) const override;

private:
    db::RecordSet &m_rs;
};

// The picture pair of a show screen; after each picture the widget named by
// keepOnTop (the full-screen toolbar) is raised above the pictures again.
class PairHolders : public PictureHolders {
public:
    explicit PairHolders(ImagePair &pair, QWidget *keepOnTop = nullptr);
    bool showPicture(const QString &path) override;
    void showPictureLater(const QString &path) override;
    void decodeAhead(const QString &path) override;
    void showPictureAhead(const QString &path) override;
    void hideBoth() override;

private:
    ImagePair &m_pair;
};

class QtTimer : public Timer {
public:
    explicit QtTimer(QTimer &timer) : m_timer(timer) {}
    void setEnabled(bool on) override;
    bool isEnabled() const override;

private:
    QTimer &m_timer;
};

class QtSlider : public Slider {
public:
    explicit QtSlider(QSlider &slider) : m_slider(slider) {}
    int value() const override;
    void setValue(int value) override;

private:
    QSlider &m_slider;
};

}  // namespace show
