#pragma once
// A window opened from the main window. It belongs to the main window: when
// it goes it clears the main window's pointer to it, and when the main window
// goes first it closes with it and touches nothing of it any more.
#include "cabinet/dezeriv.h"
#include "toolkit/form.h"

#include <functional>

namespace windows {

class SideWindow : public tk::Form {
    Q_OBJECT
public:
    ~SideWindow() override;

protected:
    SideWindow(cabinet::dezeriv& mainWindow, int clientWidth, int clientHeight);

    // Names the main window's pointer that holds this window; called from
    // the window's own constructor. The pointer to the whole window is taken
    // here, while it is alive: forget() runs from this class's destructor,
    // when the derived part is gone and a cast down to it is no longer valid.
    template <class W>
    void belongTo(W* cabinet::dezeriv::*slot)
    {
        W* self = static_cast<W*>(this);
        forget_ = [this, slot, self] {
            if (main.*slot == self)
                main.*slot = nullptr;
        };
    }
    // Clears the main window's pointer to this window.
    void forget()
    {
        if (!mainGone_ && forget_)
            forget_();
    }

    cabinet::dezeriv& main;

private:
    std::function<void()> forget_;
    bool mainGone_ = false;
};

} // namespace windows
