#include "renamewindow.h"

#include <cerrno>
#include <mutex>

#include <dlfcn.h>
#include <stdio.h>

namespace renamewindow {
namespace {

struct State {
    std::mutex mutex;
    Act act;
    int answer = 0;
};

State &state()
{
    static State s;
    return s;
}

}  // namespace

Window::Window(Act act, int answer)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.act = std::move(act);
    s.answer = answer;
}

Window::~Window()
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.act = {};
    s.answer = 0;
}

}  // namespace renamewindow

// Takes the place of the C library's renameat2 for the whole program; the
// library's own does the renaming.
extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned flags)
{
    using Rename = int (*)(int, const char *, int, const char *, unsigned);
    static const auto system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
    renamewindow::State &s = renamewindow::state();
    renamewindow::Act act;
    int answer = 0;
    {
        const std::lock_guard lock(s.mutex);
        act = s.act;
        answer = s.answer;
    }
    if (act)
        act(oldPath, newPath);
    if (answer != 0 && (flags & RENAME_NOREPLACE) != 0) {
        errno = answer;
        return -1;
    }
    return system(oldDir, oldPath, newDir, newPath, flags);
}
