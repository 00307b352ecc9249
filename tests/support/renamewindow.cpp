/*
 * A process-wide State behind one mutex links the pieces: a Window fills it on construction and
 * clears it on destruction, and the interposed renameat2 checks it on every call. The callback is
 * copied out and run after the lock is released, so act may itself rename without taking the mutex
 * twice; acted is set first, so act runs at most once per Window.
 */
#include "renamewindow.h"

#include <QFile>

#include <cerrno>
#include <mutex>

#include <dlfcn.h>
#include <stdio.h>

namespace renamewindow {
namespace {

struct State {
    std::mutex mutex;
    QByteArray target;
    std::function<void()> act;
    int answer = 0;
    bool acted = false;
};

State &state()
{
    static State s;
    return s;
}

}  // namespace

Window::Window(const QString &target, std::function<void()> act, int answer)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.target = QFile::encodeName(target);
    s.act = std::move(act);
    s.answer = answer;
    s.acted = false;
}

Window::~Window()
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.target.clear();
    s.act = {};
    s.answer = 0;
    s.acted = false;
}

bool Window::acted() const
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    return s.acted;
}

}  // namespace renamewindow

// Takes the place of the C library's renameat2 for the whole program; the
// library's own does the renaming.
extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned flags)
{
    using Rename = int (*)(int, const char *, int, const char *, unsigned);
    // Looked up once: RTLD_NEXT yields the next renameat2 in load order, the C library's, which
    // does the real renaming.
    static const auto system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
    renamewindow::State &s = renamewindow::state();
    std::function<void()> act;
    int answer = 0;
    {
        const std::lock_guard lock(s.mutex);
        // The target matches only byte for byte, so a differently spelled path to the same file
        // does not trigger act.
        if (!s.acted && s.act && s.target == newPath) {
            s.acted = true;
            act = s.act;
        }
        answer = s.answer;
    }
    if (act)
        act();
    // The answer touches only renames with RENAME_NOREPLACE; all others still reach the system.
    if (answer != 0 && (flags & RENAME_NOREPLACE) != 0) {
        errno = answer;
        return -1;
    }
    return system(oldDir, oldPath, newDir, newPath, flags);
}
