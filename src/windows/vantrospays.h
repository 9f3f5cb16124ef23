#pragma once
// The paytable window: the pay schedule as one picture and a button that
// closes it.
#include "toolkit/controls.h"
#include "windows/sidewindow.h"

namespace cabinet { class dezeriv; }

namespace windows {

class vantrospays : public SideWindow {
    Q_OBJECT
public:
    explicit vantrospays(cabinet::dezeriv& main);

    void Form_QueryUnload(int16_t& cancel, int unloadMode);
    void btnunloadpays_Click();
    // Puts frm at the screen's top-left corner while frm is in its normal
    // state.
    void CenterForm(tk::Form& frm);

    tk::CommandButton* btnunloadpays = nullptr;

private:
    bool closed_ = false;
};

} // namespace windows
