// Showing a dialog modally.  Tests install a handler that plays the user's
// part instead (presses the dialog's buttons, reads its lists), so no test
// ever waits on a real modal window.
#pragma once

#include <functional>

class QDialog;

// Runs the dialog modally; returns its result code.
int ExecModal(QDialog &dialog);

// Replaces the modal loop (nullptr restores it).
void setModalHandler(std::function<int(QDialog &)> handler);

// Test scope: every dialog shown while it lives is handed to the handler.
class FakeModal {
public:
    explicit FakeModal(std::function<int(QDialog &)> handler) { setModalHandler(std::move(handler)); }
    ~FakeModal() { setModalHandler(nullptr); }
    FakeModal(const FakeModal &) = delete;
    FakeModal &operator=(const FakeModal &) = delete;
};
