// TForm1: the wizard window's owner of the setup. It holds the state of the
// run and hands the window's events to the navigator and the pages.
#pragma once

#include "platform/window_model.h"
#include "setup/exits.h"
#include "setup/setup_context.h"

namespace sk {

class TForm1 : public WindowEvents {
public:
    explicit TForm1(Platform platform);

    // The creation handler: runs start-up before the window is shown. May
    // end the process (ProcessExit).
    void FormCreate();

    void OnActivate() override;
    bool OnCloseQuery() override;
    void OnClose() override;
    void OnClick(const std::string& control) override;
    void OnChange(const std::string& control) override;
    void OnKeyPress(const std::string& control, char& key) override;

    SetupContext& context() { return ctx_; }

    // Runs an operation as the top of the program: an exit that unwinds out
    // of it has its clean-up carried out here, once every frame below (and
    // every file they held open) is gone, and then goes on to the caller.
    // Nested calls leave the clean-up to the outermost one. FormCreate runs
    // this way; the window's handlers run inside the message loop, whose
    // caller (the entry, or a test through AtTop) is their top. A mistake
    // of the program goes on to the entry as it is.
    template <class F>
    void AtTop(F&& operation) {
        RunAtTop([](void* op) { (*static_cast<F*>(op))(); }, &operation);
    }

private:
    void RunAtTop(void (*operation)(void*), void* arg);
    SetupContext ctx_;
    int depth_ = 0;
};

}  // namespace sk
