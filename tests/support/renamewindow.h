// The moment of a rename, for tests.  Every renameat2 of a test program
// that links this (its own calls and the libraries', Qt's too) passes here
// first: a test acts there as another program would, exactly between what
// the caller looked at before and the system's rename, or has the file
// system answer as one that cannot rename without replacing.
#pragma once

#include <functional>

namespace renamewindow {

// What happens at the moment of a rename, with the paths as given.
using Act = std::function<void(const char *from, const char *to)>;

// While it lives, every renameat2 first calls act (when set), then
// renames; with an answer (an errno), a rename that must not replace
// answers it and renames nothing, as a file system that cannot do it.
class Window {
public:
    explicit Window(Act act, int answer = 0);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
};

}  // namespace renamewindow
