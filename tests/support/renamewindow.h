// The moment of a rename, for tests.  Every renameat2 of a test program
// that links this (its own calls and the libraries', Qt's too) passes here
// first: a test acts there as another program would, exactly between what
// the caller looked at before and the system's rename, or has the file
// system answer as one that cannot rename without replacing.
#pragma once

#include <QString>

#include <functional>

namespace renamewindow {

// While it lives, the first rename to target (the path as the caller gives
// it) first calls act, then renames; with an answer (an errno), every
// rename that must not replace answers it and renames nothing, as a file
// system that cannot do it.
class Window {
public:
    Window(const QString &target, std::function<void()> act, int answer = 0);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Whether the rename to target came, and act ran.
    bool acted() const;
};

}  // namespace renamewindow
