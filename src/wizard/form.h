// TForm1: the wizard window's owner of the setup. It holds the state of the
// run and handles the window's events.
#pragma once

#include "platform/window_model.h"
#include "startup/setup_context.h"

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
    void OnChange(const std::string& control) override;
    void OnKeyPress(const std::string& control, char& key) override;

    SetupContext& context() { return ctx_; }

private:
    SetupContext ctx_;
};

}  // namespace sk
